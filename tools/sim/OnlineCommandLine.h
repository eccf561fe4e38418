// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "OnlineSimulator.h"

#include <QString>
#include <QStringList>

namespace sim {

// Everything a "tavo-sim online" run needs, checked.
struct OnlineRun
{
    OnlineSimulatorOptions simulator;
    QString description; // what is served, for the log
    QString logPath;     // empty: standard error
};

struct OnlineCommandLine
{
    enum class Action { Run, ShowHelp, ShowVersion, Reject };
    Action action = Action::Reject;
    OnlineRun run;
    QString text; // the help text, or why the arguments were rejected
};

// Whether the arguments of tavo-sim (the program name first) ask for the online command.
bool IsOnlineCommand(const QStringList &arguments);
// Reads the arguments of "tavo-sim online ..." (the program name first).
OnlineCommandLine ParseOnlineCommandLine(const QStringList &arguments);
// A few lines on the online command for the general help.
QString OnlineCommandSummary();

} // namespace sim
