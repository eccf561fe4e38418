// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Seams.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

bool Shell::openDocument(const QString &file, const QString &workingDirectory, std::function<void()>)
{
    return open(file, QString(), workingDirectory);
}

qint64 Clock::msecsSinceEpoch() const
{
    return now().toMSecsSinceEpoch();
}

double Clock::secondsSinceMidnight() const
{
    const QTime time = now().time();
    return time.msecsSinceStartOfDay() / 1000.0;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::msecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

ShellStart StartIfProgram(const QString &file, const QString &parameters, const QString &workingDirectory)
{
    QFileInfo info(file);
    if (info.isRelative())
        info.setFile(QDir(workingDirectory).filePath(file));
    ShellStart start{info.absoluteFilePath(), info.isFile() && info.isExecutable(), false};
    if (start.program)
        start.started = QProcess::startDetached(start.file, QProcess::splitCommand(parameters), workingDirectory);
    return start;
}
