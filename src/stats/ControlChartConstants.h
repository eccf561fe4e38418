// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>

// The factors of Shewhart charts for subgroups of n values: X-bar limits at
// the grand mean plus and minus A2 times the mean range, R limits at D3 and
// D4 times it, and the process sigma as the mean range over d2.
struct ChartConstants
{
    int n = 0;
    double A2 = 0;
    double D3 = 0;
    double D4 = 0;
    double d2 = 0;
};

inline constexpr int SmallestSubgroup = 2;
inline constexpr int LargestSubgroup = 10;

// Nothing for n outside 2 .. 10.
std::optional<ChartConstants> ChartConstantsFor(int n);
