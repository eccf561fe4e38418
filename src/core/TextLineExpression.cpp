// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextLineExpression.h"

namespace {

// The start-of-pattern settings a user may write, such as (*UTF) or
// (*LIMIT_MATCH=5000): the limit goes after them, as the last one counts.
qsizetype LeadingSettingsLength(const QString &pattern)
{
    static const QRegularExpression settings(QStringLiteral(R"(^(?:\(\*[A-Z_]+(?:=\d+)?\))*)"));
    return settings.match(pattern).capturedLength();
}

} // namespace

TextLineExpression::TextLineExpression(const QString &pattern)
{
    const qsizetype at = LeadingSettingsLength(pattern);
    const QString limit = QStringLiteral("(*LIMIT_MATCH=%1)").arg(MatchLimit);
    m_regex.setPattern(pattern.left(at) + limit + pattern.mid(at));
    if (!m_regex.isValid()) {
        m_problem = Problem::Syntax;
        m_errorString = m_regex.errorString();
        qsizetype offset = m_regex.patternErrorOffset();
        if (offset >= at + limit.size())
            offset -= limit.size();
        else if (offset > at)
            offset = at;
        m_errorPosition = offset + 1;
        return;
    }
    const QStringList names = m_regex.namedCaptureGroups();
    if (!names.contains(QStringLiteral("value"))) {
        m_problem = Problem::NoValueGroup;
        return;
    }
    m_hasUnit = names.contains(QStringLiteral("unit"));
    m_regex.optimize();
}

QRegularExpressionMatch TextLineExpression::match(const QString &line) const
{
    return m_regex.match(line);
}
