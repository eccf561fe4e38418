#include "Histogram.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MostResolutionDecimals = 12;

// The value at fraction p of the ordered values, between neighbours as
// needed; values is reordered.
double Quantile(std::vector<double> &values, double p)
{
    const double position = p * double(values.size() - 1);
    const size_t below = size_t(std::floor(position));
    const double fraction = position - double(below);
    std::nth_element(values.begin(), values.begin() + qsizetype(below), values.end());
    const double low = values[below];
    if (fraction == 0 || below + 1 >= values.size())
        return low;
    const double high = *std::min_element(values.begin() + qsizetype(below) + 1, values.end());
    return low + fraction * (high - low);
}

} // namespace

OrderFigures ComputeOrderFigures(const std::vector<double> &values)
{
    OrderFigures order;
    if (values.empty())
        return order;
    std::vector<double> work = values;
    order.median = Quantile(work, 0.5);
    order.lowerQuartile = Quantile(work, 0.25);
    order.upperQuartile = Quantile(work, 0.75);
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
    const int classes = std::clamp(int(std::floor((*figures.maximum - histogram.start) / width)) + 1, 1,
                                   MostHistogramClasses + 1);
    histogram.counts.assign(size_t(classes), 0);
    const double start = histogram.start;
    const int last = classes - 1;
    for (const double x : statistics.values()) {
        const int i = int((x - start) / width);
        ++histogram.counts[size_t(std::clamp(i, 0, last))];
    }
    // Without a fixed step the largest value sits on the last edge: no class of its own.
    if (step <= 0 && classes > 1 && histogram.counts.back() > 0
        && histogram.start + width * double(last) >= *figures.maximum) {
        histogram.counts[size_t(last - 1)] += histogram.counts.back();
        histogram.counts.pop_back();
    }
    return histogram;
}
