// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitoringLog.h"

#include "AppContext.h"
#include "DevicePanel.h"
#include "MeasurementLine.h"
#include "TextRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString InWorkingFolder(const QString &name)
{
    if (!DirectoryOfPath(name).isEmpty())
        return name;
    return QDir::current().filePath(name);
}

MonitoringLog::MonitoringLog(AppContext &ctx, DevicePanel &panel)
    : m_ctx(ctx)
    , m_panel(panel)
{
}

QString MonitoringLog::LogFilePath() const
{
    return InWorkingFolder(m_panel.logFileText().trimmed());
}

void MonitoringLog::WriteMonitoringLog(const QString &text, MonitoringEvent event)
{
    if (m_listener)
        m_listener(event, text);
    QFile file(LogFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((TimeStamp(m_ctx.clock()) + QStringLiteral(": ") + text + m_ctx.CrLf).toLocal8Bit());
}

void MonitoringLog::ShowLog()
{
    const QString path = LogFilePath();
    if (QFileInfo(path).isFile())
        m_ctx.shell().open(path, QString(), m_ctx.ProgramDirectory);
}
