// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitoringLog.h"

#include "AppContext.h"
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

MonitoringLog::MonitoringLog(const AppContext &ctx)
    : m_ctx(ctx)
{
}

QString MonitoringLog::LogFilePath() const
{
    return InWorkingFolder(m_fileName.trimmed());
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

void ShowMonitoringLog(const AppContext &ctx, const QString &fileName)
{
    const QString path = InWorkingFolder(fileName.trimmed());
    if (QFileInfo(path).isFile())
        ctx.shell().open(path, QString(), ctx.ProgramDirectory);
}
