// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

class Clock;

// A value due every second arrives up to a quarter second early or late, and
// the receive step sees it up to a step later: only a longer silence means
// the instrument sends no values.
inline constexpr double NoValueSeconds = 2;

// When the monitoring last compared a value.
struct SampleTiming
{
    // Seconds since midnight of the last evaluated sample.
    double LastSampleSeconds = 0;

    // Seconds since midnight at the start of a tick; once midnight has passed
    // the last sample counts from now.
    double Now(const Clock &clock);
};

// Seconds from then to now, both seconds since midnight, also when midnight
// lies between them. A then slightly ahead of now (the single-precision stamp
// of a value, or a clock set back) counts as no time at all.
double SecondsSince(double then, double now);
