// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AxisTicks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MostTicks = 1000;
constexpr int MostDecimals = 12;

int DecimalsOf(double step)
{
    for (int decimals = 0; decimals < MostDecimals; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled)
            return decimals;
    }
    return MostDecimals;
}

} // namespace

AxisTicks NiceTicks(double low, double high, int count, bool wholeNumbers)
{
    AxisTicks ticks;
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || count < 1)
        return ticks;
    const double rough = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10;
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
        if (factor * power >= rough) {
            step = factor * power;
            break;
        }
    }
    if (wholeNumbers) {
        step = std::max(step, 1.0);
        if (step == 2.5)
            step = 2;
    }
    ticks.step = step;
    ticks.decimals = wholeNumbers ? 0 : DecimalsOf(step);
    const double first = std::ceil(low / step - 1e-9);
    for (double k = first; ticks.values.size() < size_t(MostTicks); ++k) {
        const double value = k * step;
        if (value > high + step * 1e-9)
            break;
        // 0.30000000000000004 would print as such.
        ticks.values.push_back(std::abs(value) < step * 1e-9 ? 0.0 : value);
    }
    return ticks;
}
