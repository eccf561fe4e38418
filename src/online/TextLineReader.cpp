// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextLineReader.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool IsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsMark(QChar c, DecimalMark mark)
{
    switch (mark) {
    case DecimalMark::Point:
        return c == QLatin1Char('.');
    case DecimalMark::Comma:
        return c == QLatin1Char(',');
    case DecimalMark::Either:
        break;
    }
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// The decimals a product with factor gains: the digits after the point of the
// shortest text that reads back as factor, or as many fewer as a whole factor
// ends in zeros (12.345 * 1000 is 12345, not 12345.000).
int FactorDecimals(double factor)
{
    const QString text = QString::number(std::abs(factor), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        return int(text.size() - point - 1);
    int zeros = 0;
    for (qsizetype i = text.size() - 1; i > 0 && text.at(i) == QLatin1Char('0'); --i)
        ++zeros;
    return -zeros;
}

// Printable characters only: a control character in a unit would reach the
// list, the file and the keystrokes.
QString CleanUnit(const QString &unit)
{
    QString clean;
    for (const QChar c : unit) {
        if (c.isPrint())
            clean += c;
    }
    return clean.trimmed();
}

} // namespace

std::optional<TextNumber> ReadTextNumber(QStringView text, DecimalMark mark)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && IsBlank(text.at(i)))
        ++i;
    while (end > i && IsBlank(text.at(end - 1)))
        --end;
    QString plain; // in the C locale's form
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        if (text.at(i) == QLatin1Char('-'))
            plain += QLatin1Char('-');
        ++i;
        while (i < end && IsBlank(text.at(i)))
            ++i;
    }
    int integerDigits = 0;
    int fractionDigits = 0;
    for (; i < end && IsDigit(text.at(i)); ++i, ++integerDigits)
        plain += text.at(i);
    if (i < end && IsMark(text.at(i), mark)) {
        plain += QLatin1Char('.');
        for (++i; i < end && IsDigit(text.at(i)); ++i, ++fractionDigits)
            plain += text.at(i);
    }
    if (integerDigits + fractionDigits == 0)
        return std::nullopt;
    int exponent = 0;
    if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        QString digits;
        qsizetype j = i + 1;
        if (j < end && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            digits += text.at(j++);
        const qsizetype first = j;
        for (; j < end && IsDigit(text.at(j)); ++j)
            digits += text.at(j);
        if (j == first)
            return std::nullopt;
        bool ok = false;
        exponent = digits.toInt(&ok);
        if (!ok)
            return std::nullopt; // beyond any value a double holds
        plain += QLatin1Char('e') + digits;
        i = j;
    }
    if (i != end)
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const int decimals = int(std::clamp<qint64>(qint64(fractionDigits) - exponent, 0, TextLineReader::MaxDecimals));
    return TextNumber{value, decimals};
}

QString TextNumberText(double value, int decimals, const QString &decimalChar)
{
    QString text = std::abs(value) >= 1e15 ? QString::number(value, 'g', 15) : QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-'))
        && std::all_of(text.begin() + 1, text.end(), [](QChar c) { return !c.isDigit() || c == QLatin1Char('0'); }))
        text.remove(0, 1); // "-0.000": a value rounded to zero has no sign
    text.replace(QLatin1Char('.'), decimalChar);
    return text;
}

TextLineReader::TextLineReader(const TextLineSettings &settings, const QString &decimalChar)
    : m_expression(settings.pattern)
    , m_mark(settings.decimalMark)
    , m_factor(settings.factor)
    , m_factorDecimals(FactorDecimals(settings.factor))
    , m_defaultUnit(CleanUnit(settings.unit))
    , m_decimalChar(decimalChar)
{
}

TextLineReading TextLineReader::read(const QString &line) const
{
    TextLineReading reading;
    if (!m_expression.isValid())
        return reading;
    const QRegularExpressionMatch match = m_expression.match(line);
    if (!match.hasMatch())
        return reading;
    reading.valueGroup = match.captured(u"value");
    const std::optional<TextNumber> number = ReadTextNumber(reading.valueGroup, m_mark);
    if (!number) {
        reading.outcome = TextLineReading::Outcome::NoNumber;
        return reading;
    }
    reading.outcome = TextLineReading::Outcome::Value;
    TextLineValue &value = reading.value;
    value.value = number->value * m_factor;
    if (!std::isfinite(value.value)) {
        reading.outcome = TextLineReading::Outcome::NoNumber;
        return reading;
    }
    const int decimals = std::clamp(number->decimals + m_factorDecimals, 0, MaxDecimals);
    if (value.value == 0)
        value.value = 0; // no negative zero
    value.unit = m_expression.hasUnitGroup() ? CleanUnit(match.captured(u"unit")) : QString();
    if (value.unit.isEmpty())
        value.unit = m_defaultUnit;
    value.numberText = TextNumberText(value.value, decimals, m_decimalChar);
    value.valueText = value.unit.isEmpty() ? value.numberText : value.numberText + QLatin1Char(' ') + value.unit;
    return reading;
}
