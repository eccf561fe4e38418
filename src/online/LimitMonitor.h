// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

struct AppContext;
class DevicePanel;
class MonitoringActions;
class MonitoringLog;
class TelegramReceiver;
struct SampleTiming;

// Told what the monitoring does, so a plot can draw its limits and samples.
class MonitoringObserver
{
public:
    virtual ~MonitoringObserver() = default;
    // Upper limit, lower limit, upper and lower tolerance, disturbance seconds.
    virtual void monitoringStarted(const std::array<double, 5> &limits) = 0;
    virtual void monitoringStopped() = 0;
    // A value compared with the limits, with the stamp it was received at.
    virtual void valueSampled(const QString &valueText, const QString &stamp) = 0;
    virtual void disturbanceBegan() = 0;
};

// Watches the shown value against the limits of txtLumoGrenze with hysteresis
// and the value stream for a disturbance, while cmdControl(12) is enabled;
// each event runs its action and writes a log line. One per online window.
class LimitMonitor final
{
public:
    LimitMonitor(AppContext &ctx, DevicePanel &panel, TelegramReceiver &receiver, MonitoringActions &actions,
                 MonitoringLog &log, SampleTiming &timing);
    Q_DISABLE_COPY_MOVE(LimitMonitor)

    // cmdControl(11): starts with the limits of the text boxes, or says why not.
    void Start();
    // cmdControl(12)
    void Stop();
    // Every Timer2 tick after the series step; does nothing unless monitoring runs.
    void MonitoringStep();
    void setObserver(MonitoringObserver *observer) { m_observer = observer; }
    bool Running() const;

    enum State { WithinRange = 0, AboveUpper = 1, BelowLower = 2 };

    // Upper limit, lower limit, upper and lower tolerance, disturbance seconds.
    std::array<double, 5> MonitoringLimits{};
    int MonitoringState = WithinRange;
    bool DisturbanceActive = false;
    QString SavedStatusText;

private:
    bool ReadLimits();
    void CheckFreshness(double valueAge);
    void EndDisturbance();
    void Evaluate(const QString &valueText);
    void Alarm(State state, int textIndex, int action, const QString &valueText);
    void BackInRange();
    // Status "within range", status and value display green.
    void ShowWithinRange();
    void ShowRed(const QString &status);

    AppContext &m_ctx;
    DevicePanel &m_panel;
    TelegramReceiver &m_receiver;
    MonitoringActions &m_actions;
    MonitoringLog &m_log;
    SampleTiming &m_timing;
    MonitoringObserver *m_observer = nullptr;
};
