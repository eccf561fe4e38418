// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProcessStatistics.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

// What the control chart shows: single values with their moving ranges, or
// the means and ranges of the full subgroups, with the limits of
// RunningFigures and the points that are out of control.
struct ControlChartData
{
    // Marks of a point.
    enum Mark : std::uint8_t {
        BeyondLimit = 1,  // the value or mean lies beyond a control limit
        InRun = 2,        // one of 8 or more in a row on one side of the centre line
        RangeBeyond = 4,  // its range or moving range lies beyond a range limit
    };

    int subgroupSize = 1;
    std::vector<double> points;  // values or subgroup means
    std::vector<double> ranges;  // moving ranges (none for the first value: NaN) or subgroup ranges
    std::vector<std::uint8_t> marks;
    // The smallest and largest point and range (the first moving range
    // counts in neither); meaningful with at least one point.
    double pointsLow = 0, pointsHigh = 0;
    double rangesLow = 0, rangesHigh = 0;
    std::optional<double> centre, ucl, lcl;
    std::optional<double> rCentre, rUcl, rLcl;
    // 1-based positions of the marked points; nothing while there are no limits.
    std::optional<std::vector<qint64>> outOfControl;
};

// The points of a run on one side of the centre line from this length on are marked.
inline constexpr int RunLength = 8;

ControlChartData EvaluateControlChart(const ProcessStatistics &statistics, const RunningFigures &figures);
// The same into chart, whose storage is reused: a view that redraws a
// million points each tick takes no new memory for them.
void EvaluateControlChart(const ProcessStatistics &statistics, const RunningFigures &figures, ControlChartData &chart);
