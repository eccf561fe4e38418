// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

struct AppContext;

// Appends text + CR LF to the trace file when tracing is on; otherwise does
// nothing. A trace file that cannot be written never stops the program.
void Trace(const AppContext &ctx, const QString &text);

// Empties the trace file (start of a /debug run). False when it cannot be created.
bool ResetTraceFile(const AppContext &ctx);

struct OsVersion
{
    int major = 0;
    int minor = 0;
    int build = 0;
    int platform = -1; // 0 Win32s, 1 Win 9x, 2 NT; other values have no name
};

// What the operating system reports about itself; amounts in bytes.
struct SystemFacts
{
    std::optional<OsVersion> version;
    int processorType = 0;
    quint64 totalPhysical = 0;
    quint64 availablePhysical = 0;
    quint64 totalVirtual = 0;
    quint64 availableVirtual = 0;
};

SystemFacts QuerySystemFacts();

// Whole kibibytes in digit groups of three ("" for 0), as "###,###,###".
QString FormatKibibytes(quint64 bytes, const QString &groupSeparator);

// The block of the trace file that describes the machine.
QString SystemInfoText(const SystemFacts &facts, const QString &groupSeparator);

// Writes the system information block to the trace file. When the version
// cannot be queried it shows the message and returns false: the program ends.
bool WriteSystemInfo(const AppContext &ctx, const SystemFacts &facts);
