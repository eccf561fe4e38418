// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlChartConstants.h"

#include <array>

namespace {

// As tabulated in the ASTM Manual on Presentation of Data and Control Chart
// Analysis (STP 15D) and in the appendices of the quality-control textbooks;
// moving ranges of two values use the row n = 2.
constexpr std::array<ChartConstants, 9> Table = {{
    {2, 1.880, 0.000, 3.267, 1.128},
    {3, 1.023, 0.000, 2.574, 1.693},
    {4, 0.729, 0.000, 2.282, 2.059},
    {5, 0.577, 0.000, 2.114, 2.326},
    {6, 0.483, 0.000, 2.004, 2.534},
    {7, 0.419, 0.076, 1.924, 2.704},
    {8, 0.373, 0.136, 1.864, 2.847},
    {9, 0.337, 0.184, 1.816, 2.970},
    {10, 0.308, 0.223, 1.777, 3.078},
}};

} // namespace

std::optional<ChartConstants> ChartConstantsFor(int n)
{
    if (n < SmallestSubgroup || n > LargestSubgroup)
        return std::nullopt;
    return Table[size_t(n - SmallestSubgroup)];
}
