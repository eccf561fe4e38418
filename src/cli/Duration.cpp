// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Duration.h"

#include <QRegularExpression>

namespace {

constexpr qint64 MaxDurationMs = 366LL * 24 * 3600 * 1000;

qint64 UnitMs(QChar unit)
{
    switch (unit.toLower().unicode()) {
    case 'd': return 24LL * 3600 * 1000;
    case 'h': return 3600LL * 1000;
    case 'm': return 60LL * 1000;
    default: return 1000;
    }
}

} // namespace

std::optional<qint64> ParseDuration(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^(\\d{1,9}[dhms]?)+$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression part(QStringLiteral("(\\d{1,9})([dhms]?)"), QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    qint64 total = 0;
    auto parts = part.globalMatch(trimmed);
    int count = 0;
    bool unitless = false;
    while (parts.hasNext()) {
        const auto match = parts.next();
        unitless = match.captured(2).isEmpty();
        total += match.captured(1).toLongLong() * UnitMs(unitless ? QLatin1Char('s') : match.captured(2).at(0));
        if (total > MaxDurationMs)
            return std::nullopt;
        ++count;
    }
    // "90" alone is seconds; "1h30" is no duration anyone means.
    if (count == 0 || total <= 0 || (unitless && count > 1))
        return std::nullopt;
    return total;
}
