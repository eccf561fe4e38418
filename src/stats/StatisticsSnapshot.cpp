#include "StatisticsSnapshot.h"

StatisticsSnapshot TakeSnapshot(const ProcessStatistics &statistics)
{
    StatisticsSnapshot snapshot;
    snapshot.figures = statistics.figures();
    snapshot.order = ComputeOrderFigures(statistics.values());
    snapshot.histogram = ComputeHistogram(statistics, snapshot.figures, snapshot.order);
    snapshot.chart = EvaluateControlChart(statistics, snapshot.figures);
    snapshot.tolerance = statistics.tolerance();
    snapshot.decimals = statistics.decimals();
    return snapshot;
}
