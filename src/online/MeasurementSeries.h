// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

class OnlineSession;

// The interval text of a series (with "." for the decimal point) as whole
// seconds, halves to even; anything above a day reads as a day and a second,
// a text that is no positive number as 0.
qint64 SeriesIntervalSeconds(const QString &text);

// Lists the shown value at a fixed interval while a series runs, and wakes
// a silent device. The samples keep to the grid of the start: a sample
// listed a tick late does not delay the ones after it.
class MeasurementSeries final
{
public:
    explicit MeasurementSeries(OnlineSession &session);
    Q_DISABLE_COPY_MOVE(MeasurementSeries)

    // The language text that refuses an interval, 0 when it is taken.
    static int RefusalFor(qint64 seconds);
    void start(qint64 seconds);
    void stop();
    // Every receive step after the telegrams; does nothing unless a series runs.
    void step();

    // Longest accepted interval: seconds since midnight never reach more.
    static constexpr qint64 MaxInterval = 86400;

private:
    // Seconds since midnight of the tick, the grid moved back a day once
    // midnight has passed.
    double now();

    OnlineSession &m_session;
    qint64 m_interval = 0;
    // Seconds since midnight of the next sample due, and of the last tick.
    double m_due = 0;
    double m_lastNow = 0;
};
