// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SampleTiming.h"

#include "Seams.h"

namespace {

constexpr double SecondsPerDay = 86400;

} // namespace

double SecondsSince(double then, double now)
{
    const double age = now - then;
    if (age >= 0)
        return age;
    // More than half a day behind is yesterday's time, not a clock that went back.
    return age < -SecondsPerDay / 2 ? age + SecondsPerDay : 0;
}

double SampleTiming::Now(const Clock &clock)
{
    const double now = clock.secondsSinceMidnight();
    if (now < LastSampleSeconds)
        LastSampleSeconds = now;
    return now;
}
