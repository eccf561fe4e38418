// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModuleSimulator.h"

#include <QString>
#include <QStringList>

namespace sim {

// Everything a "tavo-sim module" run needs, checked.
struct ModuleRun
{
    ModuleSimulatorOptions simulator;
    QString description; // what is served, for the log
    QString saveImagePath;
    QString logPath;     // empty: standard error
};

struct CommandLine
{
    enum class Action { Run, ShowHelp, ShowVersion, Reject };
    Action action = Action::Reject;
    ModuleRun run;
    QString text; // the help text, or why the arguments were rejected
};

// Reads the arguments of tavo-sim (the program name first).
CommandLine ParseCommandLine(const QStringList &arguments);

} // namespace sim
