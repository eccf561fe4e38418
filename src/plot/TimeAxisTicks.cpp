// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TimeAxisTicks.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <cmath>

namespace {

constexpr double Second = 1000;
constexpr double Minute = 60 * Second;
constexpr double Hour = 60 * Minute;
constexpr double Day = 24 * Hour;

// Steps a clock reader counts in; beyond them whole days in 1-2-5 steps.
constexpr std::array RoundSteps{1.0,           2.0,          5.0,         10.0,        20.0,        50.0,
                                100.0,         200.0,        500.0,       Second,      2 * Second,  5 * Second,
                                10 * Second,   15 * Second,  30 * Second, Minute,      2 * Minute,  5 * Minute,
                                10 * Minute,   15 * Minute,  30 * Minute, Hour,        2 * Hour,    3 * Hour,
                                6 * Hour,      12 * Hour,    Day,         2 * Day,     5 * Day,     10 * Day};

double StepFor(double span, int maxTicks)
{
    for (double step : RoundSteps) {
        if (span / step <= maxTicks)
            return step;
    }
    double step = 10 * Day;
    for (int factor = 0; span / step > maxTicks; ++factor)
        step *= factor % 3 == 1 ? 2.5 : 2; // 20, 50, 100, 200, 500 days ...
    return step;
}

} // namespace

QString TimeAxisFormat(double step, double span)
{
    if (step >= Day)
        return QStringLiteral("yyyy-MM-dd");
    if (span > Day)
        return QStringLiteral("yyyy-MM-dd HH:mm");
    if (step < Second)
        return QStringLiteral("HH:mm:ss.zzz");
    if (step < Minute)
        return QStringLiteral("HH:mm:ss");
    return QStringLiteral("HH:mm");
}

TimeAxisTicks MakeTimeAxisTicks(double from, double to, int maxTicks, const QTimeZone &zone)
{
    TimeAxisTicks ticks;
    const double span = to - from;
    if (!(span > 0) || !std::isfinite(span) || maxTicks < 1)
        return ticks;
    ticks.step = StepFor(span, maxTicks);
    // Round in local time, so hours and days begin where the clock says.
    const double offset = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(qint64(from), zone)) * Second;
    const QString format = TimeAxisFormat(ticks.step, span);
    for (double local = std::ceil((from + offset) / ticks.step) * ticks.step; local - offset <= to;
         local += ticks.step) {
        const double at = local - offset;
        ticks.positions.append(at);
        ticks.labels.append(QDateTime::fromMSecsSinceEpoch(qint64(std::llround(at)), zone).toString(format));
    }
    return ticks;
}
