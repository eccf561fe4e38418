// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Case-insensitive replacement of every occurrence; replaced text is never
// searched again. An empty find leaves the text as it is.
QString ReplaceText(const QString &text, const QString &find, const QString &replacement);

// Everything up to and including the last path separator ("" without one).
QString DirectoryOfPath(const QString &path);

// What follows the last "." of the file name part ("" without one).
QString ExtensionOfName(const QString &name);

// Fixed-width measured-value text: width characters before the decimal
// character (blank padded, sign before the first digit), then exactly
// decimals digits. decimals 0..17, width 1..12.
QString FormatFixed(double value, int width, int decimals, const QString &decimalChar,
                    const QString &thousandsChar);

// Decimal separator of the current locale's number formatting, and the other
// of "." and ",".
QChar SystemDecimalChar();
QChar SystemGroupChar();

// value rounded to decimals places, half to even on its exact binary value,
// as plain digits: "-12.35", "0", "3".
QString RoundHalfEvenText(double value, int decimals);

// The number at the start of text: leading blanks, a sign, digits with "." as
// decimal point, an exponent ("e" or "d" and digits); reading stops at the
// first character that cannot belong to it (a unit after the number is
// ignored). Nothing readable gives 0, and found, when given, tells whether a
// number was read; more digits than a double holds give an infinity.
double LeadingNumber(const QString &text, bool *found = nullptr);

// A stored or received text as it may appear in a message: at most
// MessageQuoteLength characters on one line, the middle elided ("…") when it
// is longer, control characters shown as U+FFFD. A long path or parameter
// string would otherwise push the message box and its buttons off the screen.
inline constexpr qsizetype MessageQuoteLength = 80;
QString QuoteForMessage(const QString &text);
