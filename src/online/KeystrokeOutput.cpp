// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeystrokeOutput.h"

#include "AppContext.h"
#include "TextRoutines.h"

namespace {

QString TrimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

bool KeystrokeBackend::start(QString *why)
{
    return available(why);
}

QList<KeyStroke> ValueKeystrokes(const AppContext &ctx, const QString &valueText)
{
    QString text = valueText;
    if (!ctx.SendKeyAR) {
        text = ReplaceText(text, QStringLiteral("A"), QString());
        text = ReplaceText(text, QStringLiteral("R"), QString());
    }
    if (!ctx.SendKeyUnit) {
        text = ReplaceText(text, QStringLiteral("mm"), QString());
        text = ReplaceText(text, QStringLiteral("inch"), QString());
    }
    QList<KeyStroke> strokes = LiteralKeystrokes(TrimSpaces(text));
    if (ctx.SendKeyEnter)
        strokes.append(KeyStroke::Named(KeyName::Enter));
    if (ctx.SendKeyTab)
        strokes.append(KeyStroke::Named(KeyName::Tab));
    return strokes;
}

KeystrokeOutput::KeystrokeOutput(const AppContext &ctx, KeystrokeBackend *backend)
    : m_ctx(ctx), m_backend(backend)
{
}

bool KeystrokeOutput::SendValueAsKeys(const QString &value)
{
    QString why;
    if (!usable(&why)) {
        if (!m_unavailableReported)
            reportUnavailable(why);
        return false;
    }
    m_backend->type(ValueKeystrokes(m_ctx, value));
    return true;
}

bool KeystrokeOutput::KeystrokeModeSwitchedOn()
{
    QString why;
    if (m_backend && m_backend->start(&why)) {
        // A backend lost later on is worth one message again.
        m_unavailableReported = false;
        return true;
    }
    reportUnavailable(why);
    return false;
}

bool KeystrokeOutput::usable(QString *why) const
{
    return m_backend && m_backend->available(why);
}

void KeystrokeOutput::reportUnavailable(const QString &why)
{
    m_unavailableReported = true;
    QString text = m_ctx.Text(UnavailableTextIndex);
    if (!why.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + why;
    m_ctx.messages().show(text, MsgButtons::Ok, MsgIcon::Critical);
}
