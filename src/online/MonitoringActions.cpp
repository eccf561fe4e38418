// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitoringActions.h"

#include "AppContext.h"
#include "DevicePanel.h"
#include "MonitoringLog.h"
#include "TextRoutines.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr int ActionCount = 5;
constexpr int ShowLogButton = 5;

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

MonitoringActions::MonitoringActions(AppContext &ctx, DevicePanel &panel, MonitoringLog &log)
    : m_ctx(ctx)
    , m_panel(panel)
    , m_log(log)
{
}

void MonitoringActions::cmdActionTest_Click(int index)
{
    if (index == ShowLogButton)
        m_log.ShowLog();
    else if (index >= 0 && index < ActionCount)
        RunAction(index);
}

QString MonitoringActions::ProgramPath(const QString &program)
{
    if (!DirectoryOfPath(program).isEmpty())
        return program;
    const QString inWorkingFolder = InWorkingFolder(program);
    if (QFileInfo::exists(inWorkingFolder))
        return inWorkingFolder;
    const QString onSearchPath = QStandardPaths::findExecutable(program);
    return onSearchPath.isEmpty() ? inWorkingFolder : onSearchPath;
}

void MonitoringActions::RunAction(int index)
{
    const ActionCommand command = SplitActionLine(m_panel.actionText(index));
    // A line of blanks, or arguments without a program, starts nothing.
    if (command.program.isEmpty())
        return;
    m_ctx.shell().open(ProgramPath(command.program), command.parameters, m_ctx.ProgramDirectory);
}
