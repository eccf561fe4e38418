// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextRoutines.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace {

int LastSeparatorIndex(const QString &path)
{
#ifdef Q_OS_WIN
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
#else
    return path.lastIndexOf(QLatin1Char('/'));
#endif
}

constexpr int PatternIntegerDigits = 12;
constexpr int PatternDecimals = 17;

} // namespace

QString ReplaceText(const QString &text, const QString &find, const QString &replacement)
{
    if (find.isEmpty() || replacement.compare(find, Qt::CaseInsensitive) == 0)
        return text;
    QString result = text;
    result.replace(find, replacement, Qt::CaseInsensitive);
    return result;
}

QString DirectoryOfPath(const QString &path)
{
    const int index = LastSeparatorIndex(path);
    return index < 0 ? QString() : path.left(index + 1);
}

QString ExtensionOfName(const QString &name)
{
    // A dot in a folder name is not an extension.
    const QString fileName = name.mid(LastSeparatorIndex(name) + 1);
    const int index = fileName.lastIndexOf(QLatin1Char('.'));
    return index < 0 ? QString() : fileName.mid(index + 1);
}

QChar SystemDecimalChar()
{
    const QString oneTwo = QLocale().toString(1.2, 'f', 1);
    return oneTwo.size() >= 3 ? oneTwo.at(1) : QLatin1Char('.');
}

QChar SystemGroupChar()
{
    return SystemDecimalChar() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

QString RoundHalfEvenText(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    decimals = std::clamp(decimals, 0, PatternDecimals);
    // Correctly rounded from the exact binary value, ties to even; room for
    // the 309 integer digits of the largest double, the point and 17 decimals.
    std::array<char, 400> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                       decimals);
    const std::string_view text(buffer.data(), size_t(written.ptr - buffer.data()));
    // A negative value that rounds to zero shows no sign.
    if (text.front() == '-' && text.find_first_not_of("0.", 1) == std::string_view::npos)
        return QString::fromLatin1(text.substr(1));
    return QString::fromLatin1(text);
}

QString FormatFixed(double value, int width, int decimals, const QString &decimalChar,
                    const QString &thousandsChar)
{
    decimals = std::clamp(decimals, 0, PatternDecimals);
    width = std::clamp(width, 1, PatternIntegerDigits);
    const QChar sysDec = SystemDecimalChar();
    const QChar sysGroup = SystemGroupChar();

    // The rounded value in the pattern 000,000,000,000.00000000000000000.
    QString rounded = RoundHalfEvenText(value, decimals);
    const bool negative = rounded.startsWith(QLatin1Char('-'));
    if (negative)
        rounded.remove(0, 1);
    const int point = rounded.indexOf(QLatin1Char('.'));
    QString integerDigits = point < 0 ? rounded : rounded.left(point);
    QString fractionDigits = point < 0 ? QString() : rounded.mid(point + 1);
    integerDigits = integerDigits.rightJustified(PatternIntegerDigits, QLatin1Char('0'));
    fractionDigits = fractionDigits.leftJustified(PatternDecimals, QLatin1Char('0'));
    if (!thousandsChar.isEmpty()) {
        for (int i = integerDigits.size() - 3; i > 0; i -= 3)
            integerDigits.insert(i, sysGroup);
    }
    QString r = (negative ? QStringLiteral("-") : QString()) + integerDigits + sysDec + fractionDigits;

    // Integer part only, or integer part with the wanted decimals.
    const int p = r.indexOf(sysDec); // 0-based: length of the integer part
    r = decimals == 0 ? r.left(p) : r.left(p + 1 + decimals);

    // Leading zeros and group characters become blanks; the sign stays.
    int firstSignificant = -1;
    for (int i = 0; i < p; ++i) {
        const QChar c = r.at(i);
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) {
            firstSignificant = i;
            break;
        }
        if (c != QLatin1Char('-'))
            r[i] = QLatin1Char(' ');
    }

    // Move the sign directly before the first digit shown.
    if (r.startsWith(QLatin1Char('-'))) {
        if (firstSignificant >= 2) {
            r[firstSignificant - 1] = QLatin1Char('-');
            r[0] = QLatin1Char(' ');
        } else if (firstSignificant < 0) {
            r[p - 1] = QLatin1Char('-');
            r[0] = QLatin1Char(' ');
        }
    }

    const int q = r.indexOf(sysDec);
    if (q < 0)
        r = r.right(width);
    else if (q > width)
        r = r.mid(q - width);

    // One pass, so that swapping "." and "," cannot turn one into the other twice.
    QString result;
    result.reserve(r.size() + 4);
    for (const QChar c : std::as_const(r)) {
        if (c == sysDec)
            result += decimalChar;
        else if (c == sysGroup && !thousandsChar.isEmpty())
            result += thousandsChar;
        else
            result += c;
    }
    return result;
}

double LeadingNumber(const QString &text, bool *found)
{
    const qsizetype n = text.size();
    const auto isDigit = [&](qsizetype at) {
        return at < n && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
    };
    qsizetype i = 0;
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    QString number;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        number += text.at(i++);
    bool digits = false;
    for (; isDigit(i); ++i, digits = true)
        number += text.at(i);
    if (i < n && text.at(i) == QLatin1Char('.')) {
        number += text.at(i++);
        for (; isDigit(i); ++i, digits = true)
            number += text.at(i);
    }
    if (found)
        *found = digits;
    if (!digits)
        return 0.0;
    // An exponent ("e", or "d" for double precision) counts only with a digit.
    if (i < n && (text.at(i).toLower() == QLatin1Char('e') || text.at(i).toLower() == QLatin1Char('d'))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            exponent += text.at(j++);
        if (isDigit(j)) {
            for (; isDigit(j); ++j)
                exponent += text.at(j);
            number += exponent;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (ok)
        return value;
    // Digits beyond what a double holds: an infinity of the number's sign.
    return number.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
}

QString QuoteForMessage(const QString &text)
{
    const auto visible = [](QString part) {
        for (QChar &c : part) {
            if (c.category() == QChar::Other_Control)
                c = QChar::ReplacementCharacter;
        }
        return part;
    };
    if (text.size() <= MessageQuoteLength)
        return visible(text);
    const QChar ellipsis(0x2026);
    qsizetype head = (MessageQuoteLength - 1) / 2;
    qsizetype tail = MessageQuoteLength - 1 - head;
    // Never cut a character that takes two UTF-16 units in half.
    if (text.at(head - 1).isHighSurrogate())
        --head;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return visible(text.left(head)) + ellipsis + visible(text.right(tail));
}
