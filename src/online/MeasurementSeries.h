#pragma once

#include <QString>
#include <QtGlobal>

class OnlineSession;
struct SampleTiming;

// The interval text of a series (with "." for the decimal point) as whole
// seconds, halves to even; anything above a day reads as a day and a second,
// a text that is no positive number as 0.
qint64 SeriesIntervalSeconds(const QString &text);

// Lists the shown value at a fixed interval while a series runs, and wakes
// a silent device.
class MeasurementSeries final
{
public:
    MeasurementSeries(OnlineSession &session, SampleTiming &timing);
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
    OnlineSession &m_session;
    SampleTiming &m_timing;
};
