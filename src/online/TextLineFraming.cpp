// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextLineFraming.h"

namespace {

bool IsCrOrLf(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

TextLineFraming::TextLineFraming(LineEnd lineEnd, QChar endCharacter)
{
    switch (lineEnd) {
    case LineEnd::Cr:
        m_end = QLatin1Char('\r');
        break;
    case LineEnd::Lf:
        m_end = QLatin1Char('\n');
        break;
    case LineEnd::CrLf:
        m_end = QLatin1Char('\n');
        m_dropCrBeforeEnd = true;
        break;
    case LineEnd::Character:
        m_end = endCharacter;
        break;
    }
    m_partial.reserve(MaxLineLength + 2);
}

void TextLineFraming::feed(QStringView arrived, QList<FramedLine> &lines)
{
    // The CR of a CR LF may wait behind a full line for its LF.
    const qsizetype longest = MaxLineLength + (m_dropCrBeforeEnd ? 1 : 0);
    while (!arrived.isEmpty()) {
        const qsizetype end = arrived.indexOf(m_end);
        const QStringView piece = end < 0 ? arrived : arrived.left(end);
        if (!m_dropping) {
            if (m_partial.size() + piece.size() > longest) {
                lines.append(FramedLine{QString(), true});
                m_dropping = true;
                m_partial.clear();
            } else {
                m_partial += piece;
            }
        }
        if (end < 0)
            return;
        endLine(lines);
        arrived = arrived.mid(end + 1);
    }
}

void TextLineFraming::endLine(QList<FramedLine> &lines)
{
    if (m_dropping) {
        m_dropping = false;
        return;
    }
    QStringView line(m_partial);
    if (m_dropCrBeforeEnd && line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.size() > MaxLineLength) {
        lines.append(FramedLine{QString(), true});
    } else {
        while (!line.isEmpty() && IsCrOrLf(line.front()))
            line = line.mid(1);
        while (!line.isEmpty() && IsCrOrLf(line.back()))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(FramedLine{line.toString(), false});
    }
    m_partial.clear();
}

void TextLineFraming::reset()
{
    m_partial.clear();
    m_dropping = false;
}
