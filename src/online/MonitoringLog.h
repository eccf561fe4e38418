// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

struct AppContext;

// A file name without a folder part, taken in the current working folder.
QString InWorkingFolder(const QString &name);

// Opens a log file through the shell, when it exists.
void ShowMonitoringLog(const AppContext &ctx, const QString &fileName);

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

// The monitoring log: one time-stamped line per event, in the file named at
// the start of the monitoring.
class MonitoringLog final
{
public:
    explicit MonitoringLog(const AppContext &ctx);
    Q_DISABLE_COPY_MOVE(MonitoringLog)

    // Appends "YYYY-MM-DD HH:MM:SS: text" and CR LF. A file that cannot be
    // written loses the line, never the monitoring.
    // The listener hears every line, written or not.
    void WriteMonitoringLog(const QString &text, MonitoringEvent event = MonitoringEvent::Note);
    void setListener(std::function<void(MonitoringEvent, const QString &)> listener)
    {
        m_listener = std::move(listener);
    }
    // The file name as the user gave it; one without a folder part lies in
    // the working folder.
    void setFileName(const QString &name) { m_fileName = name; }
    QString LogFilePath() const;

private:
    const AppContext &m_ctx;
    QString m_fileName;
    std::function<void(MonitoringEvent, const QString &)> m_listener;
};
