// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ControlChart.h"
#include "Histogram.h"
#include "ProcessStatistics.h"

// Everything the statistics show at one moment: the running figures, those
// that need every value again (median, histogram, control chart), and what
// they were taken with.
struct StatisticsSnapshot
{
    RunningFigures figures;
    OrderFigures order;
    HistogramData histogram;
    ControlChartData chart;
    Tolerance tolerance;
    int decimals = -1; // of the values' texts
};

StatisticsSnapshot TakeSnapshot(const ProcessStatistics &statistics);
// The same into snapshot, reusing its storage.
void TakeSnapshot(const ProcessStatistics &statistics, StatisticsSnapshot &snapshot);
