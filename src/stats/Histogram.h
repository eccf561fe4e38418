// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProcessStatistics.h"

#include <QtGlobal>

#include <optional>
#include <vector>

// Median and quartiles of the values; nothing without values.
struct OrderFigures
{
    std::optional<double> median;
    std::optional<double> lowerQuartile;
    std::optional<double> upperQuartile;
};
OrderFigures ComputeOrderFigures(const std::vector<double> &values);
// The same; values that lie on whole steps of their last decimal are counted
// per step instead of sorted, which a million readings need.
OrderFigures ComputeOrderFigures(const ProcessStatistics &statistics);

// Classes of equal width from start on; class i holds the values from
// start + i * width up to, not including, the next one (the last class also
// its upper edge).
struct HistogramData
{
    double start = 0;
    double width = 0;
    std::vector<qint64> counts;
    qint64 total = 0;
    // The normal curve drawn over the classes.
    std::optional<double> mean;
    std::optional<double> s;

    int classCount() const { return int(counts.size()); }
    double end() const { return start + width * double(counts.size()); }
    qint64 largestCount() const;
};

inline constexpr int MostHistogramClasses = 150;

// The class width is the smaller of the Freedman-Diaconis and the Sturges
// width, so a few values get a few classes and a million values still show
// the form of their distribution (at most MostHistogramClasses). Values shown
// with a fixed number of decimals only take steps of the last digit: the
// width is a whole number of those steps and the edges lie halfway between
// them, so no class stays empty for lack of a possible value.
HistogramData ComputeHistogram(const ProcessStatistics &statistics, const RunningFigures &figures,
                               const OrderFigures &order);
