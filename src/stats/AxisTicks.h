// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

// Round tick values for an axis: steps of 1, 2, 2.5 or 5 times a power of
// ten, about count of them between low and high.
struct AxisTicks
{
    std::vector<double> values;
    double step = 0;
    // Decimals that show every tick exactly.
    int decimals = 0;
};

// wholeNumbers: counts and positions, never a step below 1.
AxisTicks NiceTicks(double low, double high, int count, bool wholeNumbers = false);
