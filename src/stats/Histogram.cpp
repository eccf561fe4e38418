// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int MostResolutionDecimals = 12;

using Iterator = std::vector<double>::iterator;

struct Rank
{
    size_t below = 0;     // the rank at or below fraction p of the ordered values
    double fraction = 0;  // how far towards the next rank
};

Rank RankOf(double p, size_t n)
{
    const double position = p * double(n - 1);
    const size_t below = size_t(std::floor(position));
    return {below, position - double(below)};
}

// The value at rank between the ranks of the part [from, to), which holds
// ranks firstRank onwards; next: the value of the rank after the part (NaN
// for none). The part is reordered.
double Quantile(Iterator from, Iterator to, size_t firstRank, double next, const Rank &rank)
{
    const Iterator at = from + qsizetype(rank.below - firstRank);
    std::nth_element(from, at, to);
    const double low = *at;
    if (rank.fraction == 0)
        return low;
    const double high = at + 1 < to ? *std::min_element(at + 1, to) : next;
    return low + rank.fraction * (high - low);
}

constexpr int MostCountedDecimals = 9;

// The whole number of steps a difference is: it is one up to the last bits.
qint64 Steps(double difference, double scale)
{
    const double steps = difference * scale;
    return qint64(steps + (steps >= 0 ? 0.5 : -0.5));
}
constexpr qint64 MostCountedSteps = qint64(1) << 22;

// The values at the given ranks from counts per step, in one walk.
std::vector<double> ValuesAtRanks(const std::vector<qint64> &counts, const std::vector<double> &values,
                                  const std::vector<size_t> &ranks)
{
    std::vector<size_t> order(ranks.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&ranks](size_t a, size_t b) { return ranks[a] < ranks[b]; });
    std::vector<double> found(ranks.size(), 0);
    size_t seen = 0;
    size_t next = 0;
    for (size_t step = 0; step < counts.size() && next < order.size(); ++step) {
        seen += size_t(counts[step]);
        while (next < order.size() && ranks[order[next]] < seen) {
            found[order[next]] = values[step];
            ++next;
        }
    }
    return found;
}

std::optional<OrderFigures> CountedOrderFigures(const ProcessStatistics &statistics)
{
    const int decimals = statistics.decimals();
    if (!statistics.onSteps() || decimals > MostCountedDecimals)
        return std::nullopt;
    const double scale = std::pow(10.0, decimals);
    const double lowestSteps = statistics.difference(statistics.minimumIndex()) * scale;
    const double highestSteps = statistics.difference(statistics.maximumIndex()) * scale;
    if (!(std::abs(lowestSteps) < double(MostCountedSteps) && std::abs(highestSteps) < double(MostCountedSteps)))
        return std::nullopt;
    const qint64 lowest = Steps(statistics.difference(statistics.minimumIndex()), scale);
    const qint64 highest = Steps(statistics.difference(statistics.maximumIndex()), scale);
    const qint64 steps = highest - lowest + 1;
    if (steps > MostCountedSteps || steps > 4 * qint64(statistics.count()) + 1024)
        return std::nullopt;
    std::vector<qint64> counts(size_t(steps), 0);
    std::vector<double> values(size_t(steps), 0);
    const std::vector<double> &x = statistics.values();
    for (int i = 0; i < statistics.count(); ++i) {
        const size_t step = size_t(Steps(statistics.difference(i), scale) - lowest);
        if (counts[step]++ == 0)
            values[step] = x[size_t(i)];
    }
    const size_t n = size_t(statistics.count());
    const Rank quarter = RankOf(0.25, n), middle = RankOf(0.5, n), threeQuarters = RankOf(0.75, n);
    const auto next = [n](size_t rank) { return std::min(rank + 1, n - 1); };
    const std::vector<double> at = ValuesAtRanks(counts, values,
                                                 {quarter.below, next(quarter.below), middle.below, next(middle.below),
                                                  threeQuarters.below, next(threeQuarters.below)});
    const auto between = [](double low, double high, double fraction) {
        return fraction == 0 ? low : low + fraction * (high - low);
    };
    OrderFigures order;
    order.lowerQuartile = between(at[0], at[1], quarter.fraction);
    order.median = between(at[2], at[3], middle.fraction);
    order.upperQuartile = between(at[4], at[5], threeQuarters.fraction);
    return order;
}

} // namespace

OrderFigures ComputeOrderFigures(const ProcessStatistics &statistics)
{
    if (std::optional<OrderFigures> counted = CountedOrderFigures(statistics))
        return *counted;
    return ComputeOrderFigures(statistics.values());
}

OrderFigures ComputeOrderFigures(const std::vector<double> &values)
{
    OrderFigures order;
    if (values.empty())
        return order;
    const size_t n = values.size();
    const double none = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> work = values;
    // The median first; each quartile then lies in its half.
    const Rank middle = RankOf(0.5, n);
    order.median = Quantile(work.begin(), work.end(), 0, none, middle);
    const Iterator split = work.begin() + qsizetype(middle.below) + 1;
    const double aboveLowerHalf = split < work.end() ? *std::min_element(split, work.end()) : none;
    order.lowerQuartile = Quantile(work.begin(), split, 0, aboveLowerHalf, RankOf(0.25, n));
    order.upperQuartile = Quantile(split - 1, work.end(), middle.below, none, RankOf(0.75, n));
    return order;
}

qint64 HistogramData::largestCount() const
{
    return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

HistogramData ComputeHistogram(const ProcessStatistics &statistics, const RunningFigures &figures,
                               const OrderFigures &order)
{
    HistogramData histogram;
    histogram.mean = figures.mean;
    histogram.s = figures.s;
    histogram.total = figures.n;
    if (figures.n == 0)
        return histogram;

    // Values beyond any instrument's reach (near the end of the double range)
    // have no classes to draw.
    if (!figures.range || !figures.minimum || !figures.maximum)
        return histogram;
    const int decimals = statistics.decimals();
    const double step = decimals >= 0 && decimals <= MostResolutionDecimals ? std::pow(10.0, -decimals) : 0;
    const double range = *figures.range;
    const double n = double(figures.n);

    double width = 0;
    if (range > 0) {
        const double sturges = range / (std::log2(n) + 1);
        const double iqr = *order.upperQuartile - *order.lowerQuartile;
        const double freedmanDiaconis = 2 * iqr / std::cbrt(n);
        width = freedmanDiaconis > 0 ? std::min(sturges, freedmanDiaconis) : sturges;
        width = std::max(width, range / MostHistogramClasses);
    }
    if (step > 0) {
        width = std::max(step, std::ceil(width / step - 1e-9) * step);
        histogram.start = *figures.minimum - step / 2;
    } else {
        if (width <= 0)
            width = std::abs(*figures.minimum) > 0 ? std::abs(*figures.minimum) * 1e-3 : 1.0;
        histogram.start = range > 0 ? *figures.minimum : *figures.minimum - width / 2;
    }
    histogram.width = width;
    const double lastClass = std::floor((*figures.maximum - histogram.start) / width);
    if (!std::isfinite(lastClass) || !std::isfinite(histogram.start) || !(width > 0))
        return histogram;
    const int classes = int(std::clamp(lastClass + 1, 1.0, double(MostHistogramClasses + 1)));
    histogram.counts.assign(size_t(classes), 0);
    const double start = histogram.start;
    const double perWidth = 1 / width;
    const int last = classes - 1;
    qint64 *counts = histogram.counts.data();
    for (const double x : statistics.values()) {
        const double i = (x - start) * perWidth;
        ++counts[i < 0 ? 0 : (i >= last ? last : int(i))];
    }
    // Without a fixed step the largest value sits on the last edge: no class of its own.
    if (step <= 0 && classes > 1 && histogram.counts.back() > 0
        && histogram.start + width * double(last) >= *figures.maximum) {
        histogram.counts[size_t(last - 1)] += histogram.counts.back();
        histogram.counts.pop_back();
    }
    return histogram;
}
