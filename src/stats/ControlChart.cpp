// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One pass over the values: points, ranges and their extremes.
void FillPoints(const ProcessStatistics &statistics, ControlChartData &chart)
{
    const int n = statistics.count();
    const int k = chart.subgroupSize;
    const double infinity = std::numeric_limits<double>::infinity();
    double pointsLow = infinity, pointsHigh = -infinity, rangesLow = infinity, rangesHigh = -infinity;
    if (k == 1) {
        chart.points.resize(size_t(n));
        chart.ranges.resize(size_t(n));
        const double *x = statistics.values().data();
        double *points = chart.points.data();
        double *ranges = chart.ranges.data();
        double previous = 0;
        for (int i = 0; i < n; ++i) {
            const double value = x[i];
            points[i] = value;
            pointsLow = std::min(pointsLow, value);
            pointsHigh = std::max(pointsHigh, value);
            const double d = statistics.difference(i);
            if (i == 0) {
                ranges[i] = std::numeric_limits<double>::quiet_NaN();
            } else {
                const double range = std::abs(d - previous);
                ranges[i] = range;
                rangesLow = std::min(rangesLow, range);
                rangesHigh = std::max(rangesHigh, range);
            }
            previous = d;
        }
    } else {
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
            const double mean = reference + sum / k;
            chart.points[size_t(g)] = mean;
            chart.ranges[size_t(g)] = largest - smallest;
            pointsLow = std::min(pointsLow, mean);
            pointsHigh = std::max(pointsHigh, mean);
            rangesLow = std::min(rangesLow, largest - smallest);
            rangesHigh = std::max(rangesHigh, largest - smallest);
        }
    }
    chart.pointsLow = std::isfinite(pointsLow) ? pointsLow : 0;
    chart.pointsHigh = std::isfinite(pointsHigh) ? pointsHigh : 0;
    chart.rangesLow = std::isfinite(rangesLow) ? rangesLow : 0;
    chart.rangesHigh = std::isfinite(rangesHigh) ? rangesHigh : 0;
}

// Points and ranges beyond their limits, and runs on one side of the centre
// line; a point on the centre line ends a run and starts none.
void Mark(ControlChartData &chart)
{
    const double centre = *chart.centre, ucl = *chart.ucl, lcl = *chart.lcl;
    const double rUcl = *chart.rUcl, rLcl = *chart.rLcl;
    const double *points = chart.points.data();
    const double *ranges = chart.ranges.data();
    std::uint8_t *marks = chart.marks.data();
    const size_t n = chart.points.size();
    // Which side each point lies on changes at random in a stable process:
    // the loop decides it without branches.
    int side = 0;
    size_t runStart = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = points[i];
        const double r = ranges[i];
        // The first value's missing range compares false either way.
        std::uint8_t mark = std::uint8_t((int(x > ucl) | int(x < lcl)) * ControlChartData::BeyondLimit
                                         | (int(r > rUcl) | int(r < rLcl)) * ControlChartData::RangeBeyond);
        const int here = int(x > centre) - int(x < centre);
        const size_t goesOn = size_t(here == side) & size_t(here != 0);
        side = here;
        runStart = goesOn * runStart + (1 - goesOn) * i;
        const size_t length = i - runStart + 1;
        if (here != 0 && length >= size_t(RunLength)) {
            if (length == size_t(RunLength)) {
                for (size_t j = runStart; j < i; ++j)
                    marks[j] |= ControlChartData::InRun;
            }
            mark |= ControlChartData::InRun;
        }
        marks[i] = mark;
    }
}

} // namespace

ControlChartData EvaluateControlChart(const ProcessStatistics &statistics, const RunningFigures &figures)
{
    ControlChartData chart;
    EvaluateControlChart(statistics, figures, chart);
    return chart;
}

void EvaluateControlChart(const ProcessStatistics &statistics, const RunningFigures &figures, ControlChartData &chart)
{
    chart.subgroupSize = statistics.subgroupSize();
    chart.centre = figures.centre;
    chart.ucl = figures.ucl;
    chart.lcl = figures.lcl;
    chart.rCentre = figures.rCentre;
    chart.rUcl = figures.rUcl;
    chart.rLcl = figures.rLcl;
    FillPoints(statistics, chart);
    chart.marks.assign(chart.points.size(), 0);
    chart.outOfControl.reset();
    if (!chart.ucl || !chart.lcl || !chart.rUcl || !chart.rLcl || !chart.centre)
        return;
    Mark(chart);
    std::vector<qint64> positions;
    for (size_t i = 0; i < chart.marks.size(); ++i) {
        if (chart.marks[i] != 0)
            positions.push_back(qint64(i) + 1);
    }
    chart.outOfControl = std::move(positions);
}
