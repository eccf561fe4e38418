// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QPointF>

#include <optional>

class TrendPoints;

// The part of a trend line that the plot's pixels can show: per pixel column
// the smallest and the largest value (in the order they came), so a long
// line costs as much as a short one and no spike is lost.
struct DecimatedTrend
{
    // Pieces of the line; a gap between two pieces is not drawn across.
    QList<QList<QPointF>> pieces;
    // Points outside the limits, for the alarm colour.
    QList<QPointF> alarms;
    // Entries looked at to place the pieces (a measure, for tests).
    int pointCount() const;
};

struct TrendLimits
{
    double lower = 0;
    double upper = 0;
};

// Decimates the entries whose x lies in [x0, x1] into columns pixel columns,
// plus the nearest entry beyond each edge, so the line runs to the border.
DecimatedTrend DecimateTrend(const TrendPoints &points, double x0, double x1, int columns,
                             const std::optional<TrendLimits> &limits = std::nullopt);

// The smallest and largest y of the entries with x in [x0, x1]; nothing when none is a number.
std::optional<std::pair<double, double>> TrendValueRange(const TrendPoints &points, double x0, double x1);
