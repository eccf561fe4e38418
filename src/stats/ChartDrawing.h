// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AxisTicks.h"
#include "ChartLook.h"

#include <QRectF>
#include <QString>

class QPainter;

// What both charts draw alike: a linear scale, titles, axes with their
// labels, a message in place of an empty chart.
struct LinearScale
{
    double from = 0;  // value
    double to = 1;
    double start = 0; // device coordinate of from
    double end = 1;

    double at(double value) const { return start + (value - from) * (end - start) / (to - from); }
};

// The smallest and largest of the values, widened by a share on each side
// (or around a single value) so nothing lies on the frame.
void PadRange(double &low, double &high, double share);

double TextHeight(QPainter &painter);
double TextWidth(QPainter &painter, const QString &text);
// Draws text with its top left at x, y.
void DrawText(QPainter &painter, double x, double y, const QString &text, const QColor &colour);
// Returns the title's width.
double DrawTitle(QPainter &painter, const QRectF &area, const QString &title, const ChartLook &look);
void DrawEmptyMessage(QPainter &painter, const QRectF &area, const ChartLook &look);

// Widest label of the value axis.
double ValueLabelWidth(QPainter &painter, const AxisTicks &ticks, const ChartLook &look);
// Grid lines and labels at the left of plot.
void DrawValueAxis(QPainter &painter, const QRectF &plot, const LinearScale &y, const AxisTicks &ticks,
                   const ChartLook &look);
// Ticks and labels below plot.
void DrawPositionAxis(QPainter &painter, const QRectF &plot, const LinearScale &x, const AxisTicks &ticks,
                      const ChartLook &look);
void DrawFrame(QPainter &painter, const QRectF &plot, const ChartLook &look);
