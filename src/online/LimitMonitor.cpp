// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LimitMonitor.h"

#include "AppContext.h"
#include "DevicePanel.h"
#include "MonitoringActions.h"
#include "MonitoringLog.h"
#include "SampleTiming.h"
#include "TelegramReceiver.h"
#include "TextRoutines.h"

namespace {

constexpr int StartButton = 11;
constexpr int StopButton = 12;

enum Limit { UpperLimit = 0, LowerLimit = 1, UpperTolerance = 2, LowerTolerance = 3, DisturbanceSeconds = 4 };
enum Action { UpperAction = 0, LowerAction = 1, InRangeAction = 2, DisturbanceAction = 3, RecoveredAction = 4 };

// A value older than this shows the no-value status.
constexpr double FreshSeconds = 1;
// Values are compared once a second.
constexpr double SampleSeconds = 1;

QString Banner(const QString &text)
{
    return text + QLatin1Char(' ') + QString(49, QLatin1Char('*'));
}

} // namespace

LimitMonitor::LimitMonitor(AppContext &ctx, DevicePanel &panel, TelegramReceiver &receiver,
                           MonitoringActions &actions, MonitoringLog &log, SampleTiming &timing)
    : m_ctx(ctx)
    , m_panel(panel)
    , m_receiver(receiver)
    , m_actions(actions)
    , m_log(log)
    , m_timing(timing)
{
}

// The boxes show the limits with "." as they are read. A box that holds no
// number is refused like a wrong limit, rather than read as 0.
bool LimitMonitor::ReadLimits()
{
    std::array<bool, 5> numeric{};
    for (int i = 0; i < 5; ++i) {
        const QString text = ReplaceText(m_panel.limitText(i), QStringLiteral(","), QStringLiteral("."));
        m_panel.setLimitText(i, text);
        MonitoringLimits[i] = LeadingNumber(text, &numeric[i]);
    }
    int wrong = -1;
    for (int i = 0; i < 5 && wrong < 0; ++i) {
        if (!numeric[i])
            wrong = i;
    }
    if (wrong < 0) {
        if (!(MonitoringLimits[LowerLimit] < MonitoringLimits[UpperLimit]))
            wrong = LowerLimit;
        else if (!(MonitoringLimits[UpperTolerance] > 0))
            wrong = UpperTolerance;
        else if (!(MonitoringLimits[LowerTolerance] > 0))
            wrong = LowerTolerance;
        else if (!(MonitoringLimits[DisturbanceSeconds] >= 1))
            wrong = DisturbanceSeconds;
    }
    if (wrong < 0)
        return true;
    m_ctx.messages().show(m_ctx.Text(661), MsgButtons::Ok, MsgIcon::Critical);
    m_panel.focusLimit(wrong);
    return false;
}

void LimitMonitor::Start()
{
    if (!ReadLimits())
        return;
    const QString logName = m_panel.logFileText().trimmed();
    if (!logName.isEmpty() && ExtensionOfName(logName).isEmpty())
        m_panel.setLogFileText(logName + QStringLiteral(".txt"));
    m_log.WriteMonitoringLog(Banner(m_ctx.Text(650)), MonitoringEvent::Started);

    MonitoringState = WithinRange;
    // A status saved by an earlier run does not belong to this one.
    SavedStatusText.clear();
    ShowWithinRange();
    m_receiver.LastValueSeconds = float(m_ctx.clock().secondsSinceMidnight());

    m_panel.setControlEnabled(StartButton, false);
    m_panel.setControlEnabled(StopButton, true);
    m_panel.setMonitoringInputsEnabled(false);
    m_panel.setPanelSwitchEnabled(false);
    DisturbanceActive = false;
    if (m_observer)
        m_observer->monitoringStarted(MonitoringLimits);
}

void LimitMonitor::Stop()
{
    m_panel.setPanelSwitchEnabled(true);
    m_panel.setStatusLine(QString());
    m_panel.setStatusColour(StatusColour::Green);
    m_panel.setControlEnabled(StartButton, true);
    m_panel.setControlEnabled(StopButton, false);
    m_panel.setMonitoringInputsEnabled(true);
    // The wake-up serves the monitoring only.
    m_panel.setWakeupTimerActive(false);
    m_log.WriteMonitoringLog(Banner(m_ctx.Text(651)) + m_ctx.CrLf, MonitoringEvent::Stopped);
    if (m_observer)
        m_observer->monitoringStopped();
}

bool LimitMonitor::Running() const
{
    return m_panel.isControlEnabled(StopButton);
}

void LimitMonitor::MonitoringStep()
{
    if (!Running())
        return;
    const double now = m_timing.Now(m_ctx.clock());

    const double valueAge = SecondsSince(m_receiver.LastValueSeconds, now);
    CheckFreshness(valueAge);

    if (valueAge > MonitoringLimits[DisturbanceSeconds] && !DisturbanceActive) {
        ShowRed(m_ctx.Text(663) + QLatin1Char('\r') + m_receiver.LastValueStamp);
        m_panel.clearValue();
        DisturbanceActive = true;
        if (m_observer)
            m_observer->disturbanceBegan();
        m_actions.cmdActionTest_Click(DisturbanceAction);
        m_log.WriteMonitoringLog(m_ctx.Text(663) + m_receiver.LastValueStamp, MonitoringEvent::DisturbanceBegins);
    }

    if (now > m_timing.LastSampleSeconds + SampleSeconds) {
        const QString valueText = m_panel.valueText();
        if (valueText.isEmpty()) {
            // Try again on the next tick.
            m_timing.LastSampleSeconds = now - double(m_timing.SeriesInterval) - 1;
            return;
        }
        if (DisturbanceActive)
            EndDisturbance();
        Evaluate(valueText);
        m_timing.LastSampleSeconds = now;
    }
}

void LimitMonitor::CheckFreshness(double valueAge)
{
    if (DisturbanceActive)
        return;
    if (valueAge > FreshSeconds) {
        if (SavedStatusText.isEmpty())
            SavedStatusText = m_panel.statusLine();
        ShowRed(m_ctx.Text(646) + QLatin1Char('\r') + m_receiver.LastValueStamp);
        m_panel.clearValue();
        m_panel.setWakeupTimerActive(true);
    } else if (!SavedStatusText.isEmpty()) {
        m_panel.setStatusLine(SavedStatusText);
        if (MonitoringState == WithinRange) {
            m_panel.setStatusColour(StatusColour::Green);
        } else {
            m_panel.setStatusColour(StatusColour::Red);
            m_panel.setValueColour(StatusColour::Red);
        }
        SavedStatusText.clear();
    }
}

void LimitMonitor::EndDisturbance()
{
    m_panel.setWakeupTimerActive(false);
    DisturbanceActive = false;
    ShowWithinRange();
    m_actions.cmdActionTest_Click(RecoveredAction);
    m_log.WriteMonitoringLog(m_ctx.Text(668), MonitoringEvent::DisturbanceEnds);
    if (MonitoringState != WithinRange) {
        ShowRed(SavedStatusText);
        m_panel.setValueColour(StatusColour::Red);
    }
    SavedStatusText.clear();
}

void LimitMonitor::Evaluate(const QString &valueText)
{
    const double value = LeadingNumber(valueText);
    if (m_observer)
        m_observer->valueSampled(valueText, m_receiver.LastValueStamp);
    switch (MonitoringState) {
    case WithinRange:
        // Limits compare strictly; the return thresholds below are inclusive.
        if (value > MonitoringLimits[UpperLimit])
            Alarm(AboveUpper, 664, UpperAction, valueText);
        if (value < MonitoringLimits[LowerLimit])
            Alarm(BelowLower, 666, LowerAction, valueText);
        break;
    case AboveUpper:
        if (value <= MonitoringLimits[UpperLimit] - MonitoringLimits[UpperTolerance])
            BackInRange();
        break;
    case BelowLower:
        if (value >= MonitoringLimits[LowerLimit] + MonitoringLimits[LowerTolerance])
            BackInRange();
        break;
    default:
        break;
    }
}

void LimitMonitor::Alarm(State state, int textIndex, int action, const QString &valueText)
{
    MonitoringState = state;
    ShowRed(m_ctx.Text(textIndex) + QLatin1Char('\r') + m_receiver.LastValueStamp);
    m_panel.setValueColour(StatusColour::Red);
    m_actions.cmdActionTest_Click(action);
    m_log.WriteMonitoringLog(m_ctx.Text(textIndex) + QLatin1Char(' ') + m_receiver.LastValueStamp
                                 + QStringLiteral(" (") + valueText + QLatin1Char(')'),
                             state == AboveUpper ? MonitoringEvent::UpperLimitExceeded
                                                 : MonitoringEvent::LowerLimitExceeded);
}

void LimitMonitor::BackInRange()
{
    MonitoringState = WithinRange;
    ShowWithinRange();
    m_actions.cmdActionTest_Click(InRangeAction);
    m_log.WriteMonitoringLog(m_ctx.Text(660), MonitoringEvent::BackWithinRange);
}

void LimitMonitor::ShowWithinRange()
{
    m_panel.setStatusLine(m_ctx.Text(660));
    m_panel.setStatusColour(StatusColour::Green);
    m_panel.setValueColour(StatusColour::Green);
}

void LimitMonitor::ShowRed(const QString &status)
{
    m_panel.setStatusLine(status);
    m_panel.setStatusColour(StatusColour::Red);
}
