// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ControlChart.h"

class QPainter;
class QRectF;
struct ChartLook;

// The control chart inside area: individual values or subgroup means above,
// their moving ranges or ranges below, each with its centre line and control
// limits; marked points stand out, and a legend says what the marks mean.
// With many points each pixel column shows the span of its points.
void PaintControlChart(QPainter &painter, const QRectF &area, const ControlChartData &chart, const ChartLook &look);
