// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The tolerance and subgroup size of a statistics view as the user typed
// them (settings section "Statistik"). The texts are kept as typed: a view
// that finds one malformed says so where it shows it.
struct ToleranceSettings
{
    QString lower;
    QString upper;
    QString nominal;
    int subgroupSize = 1; // 1: single values, 2 .. 10: subgroups
    // False until the user sets them: a view may start from its own defaults
    // (the online mode from its monitoring limits).
    bool entered = false;

    bool operator==(const ToleranceSettings &) const = default;
};

struct StatisticsSettings
{
    ToleranceSettings offline;
    ToleranceSettings online;

    bool operator==(const StatisticsSettings &) const = default;
};
