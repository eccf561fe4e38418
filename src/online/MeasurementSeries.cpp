// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementSeries.h"

#include "AppContext.h"
#include "DeviceControl.h"
#include "MeasurementLine.h"
#include "OnlineSession.h"
#include "SampleTiming.h"
#include "TextRoutines.h"

#include <cmath>

namespace {

constexpr double SecondsPerDay = 86400;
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

MeasurementSeries::MeasurementSeries(OnlineSession &session)
    : m_session(session)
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
    m_interval = seconds;
    m_lastNow = m_session.m_ctx.clock().secondsSinceMidnight();
    m_due = m_lastNow;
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

double MeasurementSeries::now()
{
    const double now = m_session.m_ctx.clock().secondsSinceMidnight();
    if (now < m_lastNow)
        m_due -= SecondsPerDay;
    m_lastNow = now;
    return now;
}

void MeasurementSeries::step()
{
    if (!m_session.seriesRunning())
        return;
    const AppContext &ctx = m_session.m_ctx;
    const double now = this->now();

    const double valueAge = SecondsSince(m_session.m_last.seconds, now);
    if (valueAge > NoValueSeconds) {
        m_session.setStatus(ctx.Text(646) + QLatin1Char('\r') + m_session.m_last.stamp, StatusColour::Red);
        m_session.clearValue();
        if (valueAge > WakeupSeconds) {
            m_session.m_device->wakeUp();
            m_session.m_last.seconds = now - WakeupRestartSeconds;
        }
    } else {
        m_session.setStatus(ctx.Text(645), StatusColour::Green);
    }

    if (now > m_due) {
        const QString value = m_session.currentValue();
        if (value.isEmpty())
            return; // tried again on the next tick
        m_session.listDeviceValue(value, TimeStamp(ctx.clock()));
        // The next point of the grid after now: a value missed for longer
        // than an interval is not made up for.
        const double interval = double(m_interval);
        m_due += interval * (std::floor((now - m_due) / interval) + 1);
    }
}
