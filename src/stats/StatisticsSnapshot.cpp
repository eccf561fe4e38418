// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatisticsSnapshot.h"

StatisticsSnapshot TakeSnapshot(const ProcessStatistics &statistics)
{
    StatisticsSnapshot snapshot;
    TakeSnapshot(statistics, snapshot);
    return snapshot;
}

void TakeSnapshot(const ProcessStatistics &statistics, StatisticsSnapshot &snapshot)
{
    snapshot.figures = statistics.figures();
    snapshot.order = ComputeOrderFigures(statistics);
    snapshot.histogram = ComputeHistogram(statistics, snapshot.figures, snapshot.order);
    EvaluateControlChart(statistics, snapshot.figures, snapshot.chart);
    snapshot.tolerance = statistics.tolerance();
    snapshot.decimals = statistics.decimals();
}
