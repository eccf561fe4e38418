// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextLineProtocol.h"

#include "TextRoutines.h"

TextLineProtocol::TextLineProtocol(const TextLineSettings &settings, const QString &decimalChar)
    : m_framing(settings.lineEnd, settings.endCharacter)
    , m_reader(settings, decimalChar)
    , m_request(ResolveEscapes(settings.request).toLatin1())
    , m_requestInterval(settings.requestInterval)
{
}

QList<TextLineValue> TextLineProtocol::feed(QStringView arrived)
{
    QList<TextLineValue> values;
    m_lines.clear();
    m_framing.feed(arrived, m_lines);
    for (const FramedLine &framed : std::as_const(m_lines)) {
        if (framed.tooLong) {
            noteUnread(QStringLiteral("länger als %1 Zeichen").arg(TextLineFraming::MaxLineLength), QString());
            continue;
        }
        const QString &line = framed.text;
        m_recent.append(line);
        if (m_recent.size() > RecentLineCount)
            m_recent.removeFirst();
        const TextLineReading reading = m_reader.read(line);
        switch (reading.outcome) {
        case TextLineReading::Outcome::Value:
            ++m_read;
            values.append(reading.value);
            break;
        case TextLineReading::Outcome::NoMatch:
            noteUnread(QStringLiteral("passt nicht zum Ausdruck"), line);
            break;
        case TextLineReading::Outcome::NoNumber:
            noteUnread(QStringLiteral("keine Zahl in der Gruppe value"), line);
            break;
        }
    }
    return values;
}

void TextLineProtocol::noteUnread(const QString &reason, const QString &line)
{
    ++m_unread;
    if (m_traced >= TracedUnreadLines)
        return;
    ++m_traced;
    QString text = QStringLiteral("Textzeile nicht gelesen (%1)").arg(reason);
    if (!line.isEmpty())
        text += QStringLiteral(": '%1'").arg(QuoteForMessage(EscapeText(line)));
    m_traceLines << text;
}

QStringList TextLineProtocol::takeTraceLines()
{
    QStringList lines;
    lines.swap(m_traceLines);
    return lines;
}
