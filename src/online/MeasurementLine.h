// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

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

// "YYYY-MM-DD HH:MM:SS"
inline constexpr qsizetype ListStampLength = 19;

// The parts of a list line (either form above); nothing for a line of
// another form. The value text keeps its blanks.
struct ListLineParts
{
    qint64 number = 0;
    qsizetype numberWidth = 0; // characters of the number field
    QString valueText;
    QString stamp;
};
std::optional<ListLineParts> SplitListLine(const QString &line);

// Time stamps of list lines in local time as milliseconds since 1970. The
// start of an hour is worked out once for all its stamps: reading a million
// lines must not convert time a million times.
class StampReader final
{
public:
    std::optional<double> milliseconds(QStringView stamp);

private:
    qint64 m_hourKey = -1;
    double m_hourStart = 0;
};
