// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

struct AppContext;

// What the user gives the monitoring (txtLumoGrenze, txtLumoAktion,
// txtLogfile), as texts; the settings keep them between runs.
struct MonitoringInputs
{
    // Upper limit, lower limit, upper and lower tolerance, disturbance seconds.
    std::array<QString, 5> limits;
    std::array<QString, 5> actions;
    QString logFile;

    static MonitoringInputs FromSettings(const AppContext &ctx);
    void storeIn(AppContext &ctx) const;
    bool operator==(const MonitoringInputs &) const = default;
};

enum MonitoringLimit { UpperLimit = 0, LowerLimit = 1, UpperTolerance = 2, LowerTolerance = 3, DisturbanceSeconds = 4 };

// The inputs read for a start: each limit with "," read as "." (the inputs
// show it so), the numbers, and the first limit that is no number or breaks
// a rule (lower below upper, tolerances above 0, at least one second),
// -1 when all are right; a log file name without extension gets ".txt".
struct MonitoringStartCheck
{
    MonitoringInputs inputs;
    std::array<double, 5> limits{};
    int wrongLimit = -1;
};
MonitoringStartCheck CheckMonitoringInputs(const MonitoringInputs &inputs);

// A limit as the user knows it, with its settings key:
// "Lower limit (Onlinemode/GrenzeUnten)".
QString MonitoringLimitName(const AppContext &ctx, int limit);
