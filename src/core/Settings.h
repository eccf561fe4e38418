// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

struct AppContext;

// Reads every setting into the context, each with its default. Under /CLEAR
// the reads look under AppName + "TEMP" and so yield the defaults. A stored
// value that is not a valid number yields the default and a trace line.
void LoadSettings(AppContext &ctx);

// Writes every setting under AppName.
void SaveSettings(const AppContext &ctx);

// "20.1", "-20.2", "2.5", "2.5", "300": upper/lower limit, tolerances, fault time.
std::array<QString, 5> DefaultOnlineLimits();

// The store key of limit index (0..4) in section "Onlinemode", "GrenzeOben" ...
QString OnlineLimitKey(int index);
