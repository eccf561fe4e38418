// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitoringActions.h"

#include "AppContext.h"
#include "MonitoringLog.h"
#include "TextRoutines.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Position of the "/" that separates program and arguments, or -1.
qsizetype SeparatorPosition(const QString &line)
{
#ifdef Q_OS_WIN
    return line.indexOf(QLatin1Char('/'));
#else
    for (qsizetype p = line.indexOf(QLatin1Char('/')); p >= 0; p = line.indexOf(QLatin1Char('/'), p + 1)) {
        const bool blankBefore = p == 0 || line.at(p - 1).isSpace();
        const bool blankAfter = p + 1 == line.size() || line.at(p + 1).isSpace();
        if (blankBefore && blankAfter)
            return p;
    }
    return -1;
#endif
}

} // namespace

ActionCommand SplitActionLine(const QString &line)
{
    const qsizetype p = SeparatorPosition(line);
    if (p < 0)
        return {line.trimmed(), QString()};
    return {line.left(p).trimmed(), line.mid(p + 1).trimmed()};
}

QString ActionProgramPath(const QString &program)
{
    if (!DirectoryOfPath(program).isEmpty())
        return program;
    const QString inWorkingFolder = InWorkingFolder(program);
    if (QFileInfo::exists(inWorkingFolder))
        return inWorkingFolder;
    const QString onSearchPath = QStandardPaths::findExecutable(program);
    return onSearchPath.isEmpty() ? inWorkingFolder : onSearchPath;
}

void RunMonitoringAction(const AppContext &ctx, const QString &line)
{
    const ActionCommand command = SplitActionLine(line);
    // A line of blanks, or arguments without a program, starts nothing.
    if (command.program.isEmpty())
        return;
    ctx.shell().open(ActionProgramPath(command.program), command.parameters, ctx.ProgramDirectory);
}
