// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LimitMonitor.h"

#include "AppContext.h"
#include "MonitoringActions.h"
#include "MonitoringInputs.h"
#include "OnlineSession.h"
#include "SampleTiming.h"
#include "TextRoutines.h"

namespace {

enum Action { UpperAction = 0, LowerAction = 1, InRangeAction = 2, DisturbanceAction = 3, RecoveredAction = 4 };

// Values are compared once a second.
constexpr double SampleSeconds = 1;

QString Banner(const QString &text)
{
    return text + QLatin1Char(' ') + QString(49, QLatin1Char('*'));
}

} // namespace

LimitMonitor::LimitMonitor(OnlineSession &session, SampleTiming &timing)
    : m_session(session)
    , m_timing(timing)
{
}

void LimitMonitor::start(const std::array<double, 5> &limits, const std::array<QString, 5> &actions)
{
    m_limits = limits;
    m_actions = actions;
    const AppContext &ctx = m_session.m_ctx;
    m_session.writeLog(Banner(ctx.Text(650)), MonitoringEvent::Started);

    m_state = WithinRange;
    // A status saved by an earlier run does not belong to this one.
    m_savedStatusText.clear();
    ShowWithinRange();
    m_session.m_last.seconds = ctx.clock().secondsSinceMidnight();
    m_disturbanceActive = false;
    m_session.changeModes([](DeviceModes &modes) { modes.monitoringRunning = true; });
    Q_EMIT m_session.monitoringStarted(m_limits);
}

void LimitMonitor::stop()
{
    const AppContext &ctx = m_session.m_ctx;
    m_session.changeModes([](DeviceModes &modes) { modes.monitoringRunning = false; });
    // No alarm colour outlives the monitoring that raised it.
    m_session.setStatus(QString(), StatusColour::Green);
    m_session.setValueColour(StatusColour::Green);
    // The wake-up serves the monitoring only.
    m_session.setWakeupActive(false);
    m_session.writeLog(Banner(ctx.Text(651)) + ctx.CrLf, MonitoringEvent::Stopped);
    Q_EMIT m_session.monitoringStopped();
}

void LimitMonitor::step()
{
    if (!m_session.monitoringRunning())
        return;
    const AppContext &ctx = m_session.m_ctx;
    const double now = m_timing.Now(ctx.clock());

    const double valueAge = SecondsSince(m_session.m_last.seconds, now);
    CheckFreshness(valueAge);

    if (valueAge > m_limits[DisturbanceSeconds] && !m_disturbanceActive) {
        ShowRed(ctx.Text(663) + QLatin1Char('\r') + m_session.m_last.stamp);
        m_session.clearValue();
        m_disturbanceActive = true;
        Q_EMIT m_session.disturbanceBegan();
        RunAction(DisturbanceAction);
        m_session.writeLog(ctx.Text(663) + m_session.m_last.stamp, MonitoringEvent::DisturbanceBegins);
    }

    if (now > m_timing.LastSampleSeconds + SampleSeconds) {
        const QString valueText = m_session.currentValue();
        if (valueText.isEmpty())
            return; // tried again on the next tick
        if (m_disturbanceActive)
            EndDisturbance();
        Evaluate(valueText);
        m_timing.LastSampleSeconds = now;
    }
}

void LimitMonitor::CheckFreshness(double valueAge)
{
    if (m_disturbanceActive)
        return;
    const AppContext &ctx = m_session.m_ctx;
    if (valueAge > NoValueSeconds) {
        if (m_savedStatusText.isEmpty())
            m_savedStatusText = m_session.statusText();
        ShowRed(ctx.Text(646) + QLatin1Char('\r') + m_session.m_last.stamp);
        m_session.clearValue();
        m_session.setWakeupActive(true);
    } else if (!m_savedStatusText.isEmpty()) {
        if (m_state == WithinRange) {
            m_session.setStatus(m_savedStatusText, StatusColour::Green);
        } else {
            m_session.setStatus(m_savedStatusText, StatusColour::Red);
            m_session.setValueColour(StatusColour::Red);
        }
        m_savedStatusText.clear();
    }
}

void LimitMonitor::EndDisturbance()
{
    m_session.setWakeupActive(false);
    m_disturbanceActive = false;
    ShowWithinRange();
    RunAction(RecoveredAction);
    m_session.writeLog(m_session.m_ctx.Text(668), MonitoringEvent::DisturbanceEnds);
    if (m_state != WithinRange) {
        ShowRed(m_savedStatusText);
        m_session.setValueColour(StatusColour::Red);
    }
    m_savedStatusText.clear();
}

void LimitMonitor::Evaluate(const QString &valueText)
{
    const double value = LeadingNumber(valueText);
    Q_EMIT m_session.valueSampled(valueText, m_session.m_last.stamp);
    switch (m_state) {
    case WithinRange:
        // Limits compare strictly; the return thresholds below are inclusive.
        if (value > m_limits[UpperLimit])
            Alarm(AboveUpper, 664, UpperAction, valueText);
        if (value < m_limits[LowerLimit])
            Alarm(BelowLower, 666, LowerAction, valueText);
        break;
    case AboveUpper:
        if (value <= m_limits[UpperLimit] - m_limits[UpperTolerance])
            BackInRange();
        break;
    case BelowLower:
        if (value >= m_limits[LowerLimit] + m_limits[LowerTolerance])
            BackInRange();
        break;
    default:
        break;
    }
}

void LimitMonitor::Alarm(State state, int textIndex, int action, const QString &valueText)
{
    const AppContext &ctx = m_session.m_ctx;
    m_state = state;
    ShowRed(ctx.Text(textIndex) + QLatin1Char('\r') + m_session.m_last.stamp);
    m_session.setValueColour(StatusColour::Red);
    RunAction(action);
    m_session.writeLog(ctx.Text(textIndex) + QLatin1Char(' ') + m_session.m_last.stamp + QStringLiteral(" (")
                           + valueText + QLatin1Char(')'),
                       state == AboveUpper ? MonitoringEvent::UpperLimitExceeded
                                           : MonitoringEvent::LowerLimitExceeded);
}

void LimitMonitor::BackInRange()
{
    m_state = WithinRange;
    ShowWithinRange();
    RunAction(InRangeAction);
    m_session.writeLog(m_session.m_ctx.Text(660), MonitoringEvent::BackWithinRange);
}

void LimitMonitor::ShowWithinRange()
{
    m_session.setStatus(m_session.m_ctx.Text(660), StatusColour::Green);
    m_session.setValueColour(StatusColour::Green);
}

void LimitMonitor::ShowRed(const QString &status)
{
    m_session.setStatus(status, StatusColour::Red);
}

void LimitMonitor::RunAction(int index)
{
    RunMonitoringAction(m_session.m_ctx, m_actions[size_t(index)]);
}
