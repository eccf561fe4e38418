// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProcessStatistics.h"

#include "ControlChartConstants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int MostExactDecimals = 15;
// Below this a double holds every digit of value * 10^decimals.
constexpr double ExactScaledLimit = 1e15;
constexpr double MovingRangeD2 = 1.128;
constexpr double MovingRangeD4 = 3.267;

constexpr std::array<double, MostExactDecimals + 1> PowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// x - reference, both read from texts with the given decimals: their exact
// difference has no more decimals than the finer of the two, so rounding to
// those takes away what the binary form of the texts added.
double ExactDifference(double x, int xDecimals, double reference, int referenceDecimals)
{
    const double difference = x - reference;
    if (xDecimals < 0 || referenceDecimals < 0)
        return difference;
    const int decimals = std::max(xDecimals, referenceDecimals);
    if (decimals > MostExactDecimals)
        return difference;
    const double scale = PowersOfTen[size_t(decimals)];
    if (std::abs(x) * scale >= ExactScaledLimit || std::abs(reference) * scale >= ExactScaledLimit)
        return difference;
    // Adding and taking away 1.5 * 2^52 rounds to a whole number: the bits
    // below 1 have no room in the sum (far below 2^51, as checked above).
    constexpr double Rounder = 6755399441055744.0;
    const double shifted = difference * scale + Rounder;
    return (shifted - Rounder) / scale;
}

std::optional<double> Ratio(double numerator, double denominator)
{
    if (!(denominator > 0))
        return std::nullopt;
    const double ratio = numerator / denominator;
    return std::isfinite(ratio) ? std::optional<double>(ratio) : std::nullopt;
}

// Cp and Cpk, or Pp and Ppk, for a spread sigma; one-sided limits give only
// the one-sided index as Cpk.
void CapabilityIndices(const Tolerance &tolerance, double mean, std::optional<double> sigma,
                       std::optional<double> &potential, std::optional<double> &actual)
{
    if (!sigma || !(*sigma > 0))
        return;
    if (tolerance.lower && tolerance.upper)
        potential = Ratio(*tolerance.upper - *tolerance.lower, 6 * *sigma);
    std::optional<double> upperIndex, lowerIndex;
    if (tolerance.upper)
        upperIndex = Ratio(*tolerance.upper - mean, 3 * *sigma);
    if (tolerance.lower)
        lowerIndex = Ratio(mean - *tolerance.lower, 3 * *sigma);
    if (upperIndex && lowerIndex)
        actual = std::min(*upperIndex, *lowerIndex);
    else
        actual = upperIndex ? upperIndex : lowerIndex;
}

} // namespace

void ProcessStatistics::CompensatedSum::add(double term)
{
    // Neumaier's variant: also exact when the term is larger than the sum.
    const double next = sum + term;
    if (std::abs(sum) >= std::abs(term))
        carry += (sum - next) + term;
    else
        carry += (term - next) + sum;
    sum = next;
}

void ProcessStatistics::append(double value, int decimals)
{
    m_values.push_back(value);
    m_valueDecimals.push_back(std::int8_t(std::clamp(decimals, -1, int(std::numeric_limits<std::int8_t>::max()))));
    accumulate(count() - 1);
}

void ProcessStatistics::reserve(int count)
{
    m_values.reserve(size_t(count));
    m_valueDecimals.reserve(size_t(count));
    m_differences.reserve(size_t(count));
}

void ProcessStatistics::remove(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    if (first > last)
        return;
    m_values.erase(m_values.begin() + first, m_values.begin() + last + 1);
    m_valueDecimals.erase(m_valueDecimals.begin() + first, m_valueDecimals.begin() + last + 1);
    m_differences.erase(m_differences.begin() + first, m_differences.begin() + last + 1);
    sumAgain();
}

void ProcessStatistics::clear()
{
    m_values.clear();
    m_valueDecimals.clear();
    m_differences.clear();
    sumAgain();
}

void ProcessStatistics::setTolerance(const Tolerance &tolerance)
{
    if (tolerance == m_tolerance)
        return;
    m_tolerance = tolerance;
    sumAgain();
}

bool ProcessStatistics::setSubgroupSize(int size)
{
    if (size != 1 && !ChartConstantsFor(size))
        return false;
    if (size != m_subgroupSize) {
        m_subgroupSize = size;
        sumAgain();
    }
    return true;
}

void ProcessStatistics::sumAgain()
{
    m_decimals = -1;
    m_withoutDecimals = 0;
    m_meanDifference = 0;
    m_squares = 0;
    m_minIndex = -1;
    m_maxIndex = -1;
    m_outside = 0;
    m_lastDifference = 0;
    m_movingRanges = {};
    m_subgroupRanges = {};
    m_subgroupMeans = {};
    m_subgroups = 0;
    m_differences.clear();
    for (int i = 0; i < count(); ++i)
        accumulate(i);
}

void ProcessStatistics::accumulate(int i)
{
    const double x = m_values[size_t(i)];
    const int decimals = m_valueDecimals[size_t(i)];
    m_decimals = std::max(m_decimals, decimals);
    if (decimals < 0)
        ++m_withoutDecimals;
    const double d = ExactDifference(x, decimals, m_values.front(), m_valueDecimals.front());
    m_differences.push_back(d);
    const double n = double(i + 1);
    const double delta = d - m_meanDifference;
    m_meanDifference += delta / n;
    m_squares += delta * (d - m_meanDifference);

    if (m_minIndex < 0 || x < m_values[size_t(m_minIndex)])
        m_minIndex = i;
    if (m_maxIndex < 0 || x > m_values[size_t(m_maxIndex)])
        m_maxIndex = i;
    if ((m_tolerance.lower && x < *m_tolerance.lower) || (m_tolerance.upper && x > *m_tolerance.upper))
        ++m_outside;

    if (m_subgroupSize == 1) {
        if (i > 0)
            m_movingRanges.add(std::abs(d - m_lastDifference));
    } else if ((i + 1) % m_subgroupSize == 0) {
        closeSubgroup(i);
    }
    m_lastDifference = d;
}

void ProcessStatistics::closeSubgroup(int last)
{
    const int first = last - m_subgroupSize + 1;
    double smallest = difference(first);
    double largest = smallest;
    double sum = smallest;
    for (int i = first + 1; i <= last; ++i) {
        const double d = difference(i);
        smallest = std::min(smallest, d);
        largest = std::max(largest, d);
        sum += d;
    }
    m_subgroupRanges.add(largest - smallest);
    m_subgroupMeans.add(sum / m_subgroupSize);
    ++m_subgroups;
}

RunningFigures ProcessStatistics::figures() const
{
    RunningFigures f;
    f.n = count();
    f.subgroupSize = m_subgroupSize;
    if (f.n == 0)
        return f;
    const double reference = m_values.front();
    const double mean = reference + m_meanDifference;
    f.mean = mean;
    if (f.n >= 2)
        f.s = std::sqrt(m_squares / double(f.n - 1));
    f.minimum = m_values[size_t(m_minIndex)];
    f.maximum = m_values[size_t(m_maxIndex)];
    f.range = difference(m_maxIndex) - difference(m_minIndex);
    if (m_tolerance.hasLimit()) {
        f.outside = m_outside;
        f.outsidePercent = 100.0 * double(m_outside) / double(f.n);
    }

    if (m_subgroupSize == 1) {
        f.subgroups = f.n - 1;
        f.centre = mean;
        if (f.subgroups > 0) {
            const double meanMovingRange = m_movingRanges.value() / double(f.subgroups);
            f.sigmaWithin = meanMovingRange / MovingRangeD2;
            f.ucl = mean + 3 * *f.sigmaWithin;
            f.lcl = mean - 3 * *f.sigmaWithin;
            f.rCentre = meanMovingRange;
            f.rUcl = MovingRangeD4 * meanMovingRange;
            f.rLcl = 0.0;
        }
    } else if (m_subgroups > 0) {
        const ChartConstants k = *ChartConstantsFor(m_subgroupSize);
        f.subgroups = m_subgroups;
        const double meanRange = m_subgroupRanges.value() / double(m_subgroups);
        const double grandMean = reference + m_subgroupMeans.value() / double(m_subgroups);
        f.sigmaWithin = meanRange / k.d2;
        f.centre = grandMean;
        f.ucl = grandMean + k.A2 * meanRange;
        f.lcl = grandMean - k.A2 * meanRange;
        f.rCentre = meanRange;
        f.rUcl = k.D4 * meanRange;
        f.rLcl = k.D3 * meanRange;
    }
    CapabilityIndices(m_tolerance, mean, f.sigmaWithin, f.cp, f.cpk);
    CapabilityIndices(m_tolerance, mean, f.s, f.pp, f.ppk);
    // Values near the end of the double range overflow their sums: such a
    // figure is none, never an infinity or NaN.
    for (std::optional<double> *figure : {&f.mean, &f.s, &f.minimum, &f.maximum, &f.range, &f.outsidePercent,
                                          &f.sigmaWithin, &f.cp, &f.cpk, &f.pp, &f.ppk, &f.centre, &f.ucl, &f.lcl,
                                          &f.rCentre, &f.rUcl, &f.rLcl}) {
        if (*figure && !std::isfinite(**figure))
            figure->reset();
    }
    return f;
}
