// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;

// An action line taken apart: the program or document, and its arguments.
struct ActionCommand
{
    QString program;
    QString parameters;
};

// Splits "program / arguments". On Windows the first "/" separates them; a
// path there uses "\". Elsewhere paths are full of "/", so only a "/" standing
// alone between blanks (or at either end) separates, and a line without one
// has no arguments.
ActionCommand SplitActionLine(const QString &line);

// Runs an action line: the program (or document) it names, opened through
// the shell with its arguments, the program's folder as working folder. A
// line without a program starts nothing.
void RunMonitoringAction(const AppContext &ctx, const QString &line);

// The program a line names: one without a folder part is taken from the
// working folder, or found on the search path when it is not there.
QString ActionProgramPath(const QString &program);
