// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TelegramProtocol.h"

#include <QString>

#include <optional>

// The number a value text shows and the unit written after it.
struct ValueNumber
{
    double value = 0;
    QString unit;
    // Digits the text showed after its decimal point: 10000000.1 read as a
    // double is off in the ninth digit, its text tells the value exactly.
    int decimals = 0;
};

// Reads the number of a value text the way the receiver or the value list
// wrote it: its decimal and thousands characters, an optional channel prefix
// (protocol 3: a letter and a sign before one blank), the sign with blanks
// after it, the unit and anything after the unit ignored. A text that shows
// no number (a firmware line, an empty field, a word) gives nothing.
class ValueTextNumber final
{
public:
    // decimals: every character that may stand for the decimal point;
    // thousands: the group character, empty when there is none.
    ValueTextNumber(QString decimals, QString thousands, bool channelPrefix = false);

    // The list values of an online protocol:
    // protocol 1 passes the instrument's text through ("." or ","), protocol 2
    // writes "." itself, protocol 3 formats with the settings' characters;
    // text lines write the settings' decimal character, and their unit is
    // all that follows the number ("°C" and "%" too).
    static ValueTextNumber ForOnlineProtocol(TelegramProtocol protocol, const QString &decimalChar,
                                             const QString &thousandsSeparator);
    // The offline value list: "," when Dezimalpunkt is 1, else "."; no groups.
    static ValueTextNumber ForValueList(int Dezimalpunkt);

    std::optional<ValueNumber> read(const QString &valueText) const;

private:
    QString m_decimals;
    QString m_thousands;
    bool m_channelPrefix = false;
    bool m_wholeUnit = false;
};
