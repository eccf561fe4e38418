// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Histogram.h"
#include "Tolerance.h"

class QPainter;
class QRectF;
struct ChartLook;

// The histogram with the normal curve of mean and s, the specification
// limits and the nominal value, inside area.
void PaintHistogram(QPainter &painter, const QRectF &area, const HistogramData &histogram, const Tolerance &tolerance,
                    const ChartLook &look);
