// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TextLineExpression.h"
#include "TextLineSettings.h"

#include <QString>
#include <QStringView>

#include <optional>

// A number as an instrument writes it: a sign (blanks may follow it),
// digits with at most one decimal mark of the allowed kind, an exponent;
// nothing else, apart from blanks at both ends.
struct TextNumber
{
    double value = 0;
    int decimals = 0; // digits after the decimal point of the fixed-point value
};
std::optional<TextNumber> ReadTextNumber(QStringView text, DecimalMark mark);

// value with decimals digits after decimalChar, "-" only before a value that
// is not zero, no digit groups (typed into a spreadsheet, they would split
// the number). Values of 10^15 and beyond in exponent form.
QString TextNumberText(double value, int decimals, const QString &decimalChar);

// A value read from a line.
struct TextLineValue
{
    QString valueText;  // numberText, and a blank and the unit when there is one: the list's value text
    QString numberText; // the number as the list shows it
    double value = 0;   // the number times the factor
    QString unit;
};

// What one line gives: a value, or why not.
struct TextLineReading
{
    enum class Outcome { Value, NoMatch, NoNumber };
    Outcome outcome = Outcome::NoMatch;
    QString valueGroup; // what the group value held (NoNumber: what was not a number)
    TextLineValue value;
};

// Reads the value of one line (without its line end) by the settings'
// expression, decimal mark, factor and unit, for a list that writes
// decimalChar as its decimal character.
class TextLineReader final
{
public:
    // The most decimals a value gets, however many the line and the factor add.
    static constexpr int MaxDecimals = 12;

    TextLineReader(const TextLineSettings &settings, const QString &decimalChar);

    const TextLineExpression &expression() const { return m_expression; }
    // Nothing is read with an invalid expression: every line is NoMatch.
    TextLineReading read(const QString &line) const;

private:
    TextLineExpression m_expression;
    DecimalMark m_mark;
    double m_factor;
    int m_factorDecimals;
    QString m_defaultUnit;
    QString m_decimalChar;
};
