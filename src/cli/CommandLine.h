// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// True unless the first argument is a switch of the windows ("/ONLINE") or
// one of Qt's options for windows ("-platform"): a command, the help, the
// version or a malformed command line (an unknown option, a lone "-", an
// empty argument) then runs without a window, and no display is looked for.
bool IsCommandLineCall(int argc, char *argv[]);

// Runs the command in a QCoreApplication of its own; returns the exit code
// (0 success, 1 instrument, port or file failure, 2 usage error).
int RunCommandLine(int argc, char *argv[]);
