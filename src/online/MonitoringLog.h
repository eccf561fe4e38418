#pragma once

#include <QString>

struct AppContext;
class DevicePanel;

// A file name without a folder part, taken in the current working folder.
QString InWorkingFolder(const QString &name);

// The monitoring log named by txtLogfile: one time-stamped line per event.
class MonitoringLog final
{
public:
    MonitoringLog(AppContext &ctx, DevicePanel &panel);
    Q_DISABLE_COPY_MOVE(MonitoringLog)

    // Appends "YYYY-MM-DD HH:MM:SS: text" and CR LF. A file that cannot be
    // written loses the line, never the monitoring.
    void WriteMonitoringLog(const QString &text);
    // Opens the log through the shell, when it exists.
    void ShowLog();
    QString LogFilePath() const;

private:
    AppContext &m_ctx;
    DevicePanel &m_panel;
};
