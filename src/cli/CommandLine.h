// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// True when the arguments name a command (a first argument without a leading
// "/" or "-") or ask for the help or the version: the program then runs
// without a window, and no display is looked for.
bool IsCommandLineCall(int argc, char *argv[]);

// Runs the command in a QCoreApplication of its own; returns the exit code
// (0 success, 1 instrument, port or file failure, 2 usage error).
int RunCommandLine(int argc, char *argv[]);
