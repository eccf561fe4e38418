// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

struct AppContext;
class DevicePanel;

// A file name without a folder part, taken in the current working folder.
QString InWorkingFolder(const QString &name);

// What a line of the monitoring log tells.
enum class MonitoringEvent {
    Started,
    Stopped,
    UpperLimitExceeded,
    LowerLimitExceeded,
    BackWithinRange,
    DisturbanceBegins,
    DisturbanceEnds,
    DeviceLost,
    DeviceRestored,
    Note, // a line of no kind above
};

// The monitoring log named by txtLogfile: one time-stamped line per event.
class MonitoringLog final
{
public:
    MonitoringLog(AppContext &ctx, DevicePanel &panel);
    Q_DISABLE_COPY_MOVE(MonitoringLog)

    // Appends "YYYY-MM-DD HH:MM:SS: text" and CR LF. A file that cannot be
    // written loses the line, never the monitoring.
    // The listener hears every line, written or not.
    void WriteMonitoringLog(const QString &text, MonitoringEvent event = MonitoringEvent::Note);
    void setListener(std::function<void(MonitoringEvent, const QString &)> listener)
    {
        m_listener = std::move(listener);
    }
    // Opens the log through the shell, when it exists.
    void ShowLog();
    QString LogFilePath() const;

private:
    AppContext &m_ctx;
    DevicePanel &m_panel;
    std::function<void(MonitoringEvent, const QString &)> m_listener;
};
