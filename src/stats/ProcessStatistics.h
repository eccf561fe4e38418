// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Tolerance.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

// The figures that follow from running sums alone; each is missing while
// there are too few values for it (no s below two values, no chart limits
// before the first moving range or the first full subgroup, no index without
// a limit or with no spread).
struct RunningFigures
{
    qint64 n = 0;
    std::optional<double> mean;
    std::optional<double> s; // sample standard deviation, n - 1
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<double> range;
    std::optional<qint64> outside; // only with a limit
    std::optional<double> outsidePercent;

    // Spread within subgroups: mean range / d2, or mean moving range / 1.128.
    std::optional<double> sigmaWithin;
    std::optional<double> cp, cpk, pp, ppk;

    int subgroupSize = 1;   // 1: single values
    qint64 subgroups = 0;   // full subgroups (single values: moving ranges)
    std::optional<double> centre, ucl, lcl;        // individuals or X-bar chart
    std::optional<double> rCentre, rUcl, rLcl;     // moving range or R chart

    bool operator==(const RunningFigures &) const = default;
};

// The values of one characteristic in the order they were measured, with
// running sums that give every figure of RunningFigures in constant time
// after each appended value. Removing values, changing the tolerance or the
// subgroup size sums everything up again, so the figures are always those of
// a fresh start with the same values.
//
// Sums run over each value less the first one, and that difference is taken
// to the decimals the two values' texts showed: 10000000.1 and 10000000.3 as
// doubles differ by 0.19999999925, as measured values by 0.2 exactly.
class ProcessStatistics final
{
public:
    // decimals: digits after the decimal point of the value's text; -1 when
    // the value came without a text.
    void append(double value, int decimals = -1);
    // Room for this many values without growing the storage on the way.
    void reserve(int count);
    // Removes values first .. last (inclusive, clamped to the values held).
    void remove(int first, int last);
    void clear();

    void setTolerance(const Tolerance &tolerance);
    const Tolerance &tolerance() const { return m_tolerance; }
    // 1: single values (individuals and moving range); 2 .. 10: consecutive
    // subgroups of that many values (X-bar and R). False for other sizes.
    bool setSubgroupSize(int size);
    int subgroupSize() const { return m_subgroupSize; }

    int count() const { return int(m_values.size()); }
    const std::vector<double> &values() const { return m_values; }
    double value(int i) const { return m_values[size_t(i)]; }
    // Value i less the first value, to the decimals both texts showed.
    double difference(int i) const { return m_differences[size_t(i)]; }
    // The most decimals any value showed; -1 when no value had a text.
    int decimals() const { return m_decimals; }
    // True when every value came with its text's decimals: then all values
    // lie on whole steps of the last decimal from the first value.
    bool onSteps() const { return m_withoutDecimals == 0 && !m_values.empty(); }
    // Where the smallest and the largest value are; -1 without values.
    int minimumIndex() const { return m_minIndex; }
    int maximumIndex() const { return m_maxIndex; }

    RunningFigures figures() const;

private:
    void accumulate(int i);
    void sumAgain();
    // Sums the subgroup that value i completes.
    void closeSubgroup(int last);

    // Sums of many terms keep the low bits each addition loses.
    struct CompensatedSum
    {
        double sum = 0;
        double carry = 0;
        void add(double term);
        double value() const { return sum + carry; }
    };

    std::vector<double> m_values;
    std::vector<std::int8_t> m_valueDecimals;
    std::vector<double> m_differences; // to the first value, summed and charted
    Tolerance m_tolerance;
    int m_subgroupSize = 1;
    int m_decimals = -1;
    int m_withoutDecimals = 0;

    // Welford's running mean and sum of squared deviations, of the differences.
    double m_meanDifference = 0;
    double m_squares = 0;
    int m_minIndex = -1;
    int m_maxIndex = -1;
    qint64 m_outside = 0;
    double m_lastDifference = 0;
    CompensatedSum m_movingRanges;
    CompensatedSum m_subgroupRanges;
    CompensatedSum m_subgroupMeans; // of the differences
    qint64 m_subgroups = 0;
};
