// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class Clock;

// A line of the measurement list: the counter with at least five digits
// (wider numbers are never cut), a space, the value text, a space, the stamp.
QString ListLine(qint64 counter, const QString &valueText, const QString &stamp);

// The same line with two spaces before the stamp, as the device control and
// the measurement series list their values.
QString DeviceListLine(qint64 counter, const QString &valueText, const QString &stamp);

// "YYYY-MM-DD HH:MM:SS" (24-hour clock).
QString TimeStamp(const QDateTime &dateTime);

// The time stamp of the clock's present moment.
QString TimeStamp(const Clock &clock);

// The parts of a list line (either form above); nothing for a line of
// another form. The value text keeps its blanks.
struct ListLineParts
{
    qint64 number = 0;
    QString valueText;
    QString stamp;
};
std::optional<ListLineParts> SplitListLine(const QString &line);
