#include "ControlChart.h"

#include <cmath>
#include <limits>

namespace {

void FillPoints(const ProcessStatistics &statistics, ControlChartData &chart)
{
    const int n = statistics.count();
    const int k = chart.subgroupSize;
    if (k == 1) {
        chart.points = statistics.values();
        chart.ranges.resize(size_t(n));
        double previous = 0;
        for (int i = 0; i < n; ++i) {
            const double d = statistics.difference(i);
            chart.ranges[size_t(i)] = i == 0 ? std::numeric_limits<double>::quiet_NaN() : std::abs(d - previous);
            previous = d;
        }
        return;
    }
    const int groups = n / k;
    chart.points.resize(size_t(groups));
    chart.ranges.resize(size_t(groups));
    const double reference = n > 0 ? statistics.value(0) : 0;
    for (int g = 0; g < groups; ++g) {
        double smallest = statistics.difference(g * k);
        double largest = smallest;
        double sum = smallest;
        for (int i = g * k + 1; i < (g + 1) * k; ++i) {
            const double d = statistics.difference(i);
            smallest = std::min(smallest, d);
            largest = std::max(largest, d);
            sum += d;
        }
        chart.points[size_t(g)] = reference + sum / k;
        chart.ranges[size_t(g)] = largest - smallest;
    }
}

void MarkLimits(ControlChartData &chart)
{
    for (size_t i = 0; i < chart.points.size(); ++i) {
        const double x = chart.points[i];
        if (x > *chart.ucl || x < *chart.lcl)
            chart.marks[i] |= ControlChartData::BeyondLimit;
        const double r = chart.ranges[i];
        if (!std::isnan(r) && (r > *chart.rUcl || r < *chart.rLcl))
            chart.marks[i] |= ControlChartData::RangeBeyond;
    }
}

// A point on the centre line ends a run and starts none.
void MarkRuns(ControlChartData &chart)
{
    const double centre = *chart.centre;
    int side = 0;
    size_t runStart = 0;
    for (size_t i = 0; i < chart.points.size(); ++i) {
        const double x = chart.points[i];
        const int here = x > centre ? 1 : (x < centre ? -1 : 0);
        if (here != side || here == 0) {
            side = here;
            runStart = i;
        }
        if (side == 0)
            continue;
        const size_t length = i - runStart + 1;
        if (length == size_t(RunLength)) {
            for (size_t j = runStart; j <= i; ++j)
                chart.marks[j] |= ControlChartData::InRun;
        } else if (length > size_t(RunLength)) {
            chart.marks[i] |= ControlChartData::InRun;
        }
    }
}

} // namespace

ControlChartData EvaluateControlChart(const ProcessStatistics &statistics, const RunningFigures &figures)
{
    ControlChartData chart;
    chart.subgroupSize = statistics.subgroupSize();
    chart.centre = figures.centre;
    chart.ucl = figures.ucl;
    chart.lcl = figures.lcl;
    chart.rCentre = figures.rCentre;
    chart.rUcl = figures.rUcl;
    chart.rLcl = figures.rLcl;
    FillPoints(statistics, chart);
    chart.marks.assign(chart.points.size(), 0);
    if (!chart.ucl || !chart.lcl || !chart.rUcl || !chart.rLcl || !chart.centre)
        return chart;
    MarkLimits(chart);
    MarkRuns(chart);
    std::vector<qint64> positions;
    for (size_t i = 0; i < chart.marks.size(); ++i) {
        if (chart.marks[i] != 0)
            positions.push_back(qint64(i) + 1);
    }
    chart.outOfControl = std::move(positions);
    return chart;
}
