// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValueTextNumber.h"

#include <cmath>
#include <utility>

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

qsizetype SkipBlanks(const QString &text, qsizetype i)
{
    while (i < text.size() && IsBlank(text.at(i)))
        ++i;
    return i;
}

} // namespace

ValueTextNumber::ValueTextNumber(QString decimals, QString thousands, bool channelPrefix)
    : m_decimals(std::move(decimals))
    , m_thousands(std::move(thousands))
    , m_channelPrefix(channelPrefix)
{
    // A character cannot be both; the decimal point wins.
    for (const QChar c : m_decimals)
        m_thousands.remove(c);
}

ValueTextNumber ValueTextNumber::ForOnlineProtocol(TelegramProtocol protocol, const QString &decimalChar,
                                                   const QString &thousandsSeparator)
{
    if (protocol == TelegramProtocol::Protocol3)
        return ValueTextNumber(decimalChar.isEmpty() ? QStringLiteral(".") : decimalChar, thousandsSeparator, true);
    if (protocol == TelegramProtocol::TextLines) {
        ValueTextNumber reader(decimalChar.isEmpty() ? QStringLiteral(".") : decimalChar, QString());
        reader.m_wholeUnit = true;
        return reader;
    }
    if (protocol == TelegramProtocol::Protocol2)
        return ValueTextNumber(QStringLiteral("."), QString());
    return ValueTextNumber(QStringLiteral(".,"), QString());
}

ValueTextNumber ValueTextNumber::ForValueList(int Dezimalpunkt)
{
    return ValueTextNumber(Dezimalpunkt == 1 ? QStringLiteral(",") : QStringLiteral("."), QString());
}

std::optional<ValueNumber> ValueTextNumber::read(const QString &valueText) const
{
    const QString &text = valueText;
    qsizetype i = 0;
    bool negative = false;
    // Protocol 3: "A+ 12,5 mm" carries the sign in its prefix.
    if (m_channelPrefix && text.size() >= 3 && text.at(2) == QLatin1Char(' ') && !text.at(0).isDigit()) {
        negative = text.at(1) == QLatin1Char('-');
        i = 3;
    }
    i = SkipBlanks(text, i);
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        if (text.at(i) == QLatin1Char('-'))
            negative = !negative;
        i = SkipBlanks(text, i + 1);
    }

    QString number;
    bool digits = false;
    bool fraction = false;
    int decimals = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool nextIsDigit = i + 1 < text.size() && text.at(i + 1).isDigit();
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            digits = true;
            if (fraction)
                ++decimals;
        } else if (!fraction && m_decimals.contains(c) && (nextIsDigit || digits)) {
            number += QLatin1Char('.');
            fraction = true;
        } else if (!fraction && digits && m_thousands.contains(c) && nextIsDigit) {
            continue;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    // What follows the number is a unit or nothing; "12.3.4" or "12:30" is no value.
    if (i < text.size() && !IsBlank(text.at(i)) && !text.at(i).isLetter())
        return std::nullopt;
    const qsizetype unitStart = SkipBlanks(text, i);
    qsizetype unitEnd = unitStart;
    while (unitEnd < text.size() && (m_wholeUnit ? !IsBlank(text.at(unitEnd)) : text.at(unitEnd).isLetter()))
        ++unitEnd;

    bool ok = false;
    const double magnitude = number.toDouble(&ok);
    if (!ok || !std::isfinite(magnitude))
        return std::nullopt;
    ValueNumber result;
    result.value = negative && magnitude != 0 ? -magnitude : magnitude;
    result.unit = text.mid(unitStart, unitEnd - unitStart);
    result.decimals = decimals;
    return result;
}
