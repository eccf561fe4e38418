// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

class Clock;

// What the measurement series and the monitoring share about sampling.
struct SampleTiming
{
    // Seconds since midnight of the last evaluated sample.
    double LastSampleSeconds = 0;
    // Whole seconds between two series samples; 0 until a series starts.
    qint64 SeriesInterval = 0;

    // Seconds since midnight at the start of a tick; once midnight has passed
    // the last sample counts from now.
    double Now(const Clock &clock);
};

// Seconds from then to now, both seconds since midnight, also when midnight
// lies between them. A then slightly ahead of now (the single-precision stamp
// of a value, or a clock set back) counts as no time at all.
double SecondsSince(double then, double now);
