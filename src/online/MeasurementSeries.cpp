#include "MeasurementSeries.h"

#include "AppContext.h"
#include "DeviceControl.h"
#include "MeasurementLine.h"
#include "OnlineSession.h"
#include "SampleTiming.h"
#include "TextRoutines.h"

namespace {

// A value older than this shows the no-value status.
constexpr double FreshSeconds = 1;
// A device silent for this long gets the wake-up command.
constexpr double WakeupSeconds = 60;
// Set back by this after a wake-up, so the next follows about a minute later.
constexpr double WakeupRestartSeconds = 2;

} // namespace

qint64 SeriesIntervalSeconds(const QString &text)
{
    bool found = false;
    const double seconds = LeadingNumber(text, &found);
    if (!found || !(seconds > 0))
        return 0;
    // Far above a day (or beyond what a double holds) is refused as such.
    if (seconds > double(MeasurementSeries::MaxInterval + 1))
        return MeasurementSeries::MaxInterval + 1;
    return RoundHalfEvenText(seconds, 0).toLongLong();
}

MeasurementSeries::MeasurementSeries(OnlineSession &session, SampleTiming &timing)
    : m_session(session)
    , m_timing(timing)
{
}

int MeasurementSeries::RefusalFor(qint64 seconds)
{
    if (seconds < 1)
        return 644;
    return seconds > MaxInterval ? 811 : 0;
}

void MeasurementSeries::start(qint64 seconds)
{
    m_timing.SeriesInterval = seconds;
    m_session.m_device->leaveRest();
    m_session.changeModes([](DeviceModes &modes) { modes.seriesRunning = true; });
    m_session.setStatus(m_session.m_ctx.Text(645), StatusColour::Green);
    m_session.m_last.seconds = m_session.m_ctx.clock().secondsSinceMidnight();
    m_session.setValueColour(StatusColour::Green);
}

void MeasurementSeries::stop()
{
    m_session.changeModes([](DeviceModes &modes) { modes.seriesRunning = false; });
    m_session.setStatus(QString(), StatusColour::Green);
}

void MeasurementSeries::step()
{
    if (!m_session.seriesRunning())
        return;
    const AppContext &ctx = m_session.m_ctx;
    const double now = m_timing.Now(ctx.clock());

    const double valueAge = SecondsSince(m_session.m_last.seconds, now);
    if (valueAge > FreshSeconds) {
        m_session.setStatus(ctx.Text(646) + QLatin1Char('\r') + m_session.m_last.stamp, StatusColour::Red);
        m_session.clearValue();
        if (valueAge > WakeupSeconds) {
            m_session.m_device->wakeUp();
            m_session.m_last.seconds = now - WakeupRestartSeconds;
        }
    } else {
        m_session.setStatus(ctx.Text(645), StatusColour::Green);
    }

    if (now > m_timing.LastSampleSeconds + double(m_timing.SeriesInterval)) {
        const QString value = m_session.currentValue();
        if (value.isEmpty()) {
            // Try again on the next tick.
            m_timing.LastSampleSeconds = now - double(m_timing.SeriesInterval) - 1;
            return;
        }
        m_session.listDeviceValue(value, TimeStamp(ctx.clock()));
        m_timing.LastSampleSeconds = now;
    }
}
