// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"
#include "StartApplication.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // A command runs without a window: decided before anything looks for a display.
    if (IsCommandLineCall(argc, argv))
        return RunCommandLine(argc, argv);
    QApplication app(argc, argv);
    return StartApplication(app);
}
