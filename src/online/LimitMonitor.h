// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

class OnlineSession;
struct SampleTiming;

// Watches the shown value against the limits with hysteresis and the value
// stream for a disturbance while the monitoring runs; each event runs its
// action and writes a log line.
class LimitMonitor final
{
public:
    LimitMonitor(OnlineSession &session, SampleTiming &timing);
    Q_DISABLE_COPY_MOVE(LimitMonitor)

    // Upper limit, lower limit, upper and lower tolerance, disturbance
    // seconds, all checked; the five action lines.
    void start(const std::array<double, 5> &limits, const std::array<QString, 5> &actions);
    void stop();
    // Every receive step after the series step; does nothing unless monitoring runs.
    void step();

    enum State { WithinRange = 0, AboveUpper = 1, BelowLower = 2 };
    int state() const { return m_state; }
    bool disturbanceActive() const { return m_disturbanceActive; }

private:
    void CheckFreshness(double valueAge);
    void EndDisturbance();
    void Evaluate(const QString &valueText);
    void Alarm(State state, int textIndex, int action, const QString &valueText);
    void BackInRange();
    // Status "within range", status and value display green.
    void ShowWithinRange();
    void ShowRed(const QString &status);
    void RunAction(int index);

    OnlineSession &m_session;
    SampleTiming &m_timing;
    std::array<double, 5> m_limits{};
    std::array<QString, 5> m_actions;
    int m_state = WithinRange;
    bool m_disturbanceActive = false;
    QString m_savedStatusText;
};
