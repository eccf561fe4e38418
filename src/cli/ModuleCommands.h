// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;
class ConsoleMessages;

struct ReadRequest
{
    QString outFile;    // .dat; empty: no files
    bool printList = false;
};

// The memory-module commands on the offline window's engine, against the
// port named by ctx.ComPort with the offline port parameters. Each returns
// its exit code and has told the user why when it is not 0.
int RunRead(AppContext &ctx, ConsoleMessages &messages, const ReadRequest &request);
int RunBattery(AppContext &ctx, ConsoleMessages &messages);
int RunClear(AppContext &ctx, ConsoleMessages &messages);
