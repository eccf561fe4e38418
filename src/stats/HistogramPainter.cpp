// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HistogramPainter.h"

#include "ChartDrawing.h"
#include "StatisticsTexts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int CurvePoints = 240;
constexpr double CurveReach = 3.5; // standard deviations either side of the mean

double NormalDensity(double x, double mean, double s)
{
    const double z = (x - mean) / s;
    return std::exp(-0.5 * z * z) / (s * std::sqrt(2 * std::numbers::pi));
}

bool HasCurve(const HistogramData &h)
{
    return h.mean && h.s && *h.s > 0 && h.total >= 2
           && std::isfinite(double(h.total) * h.width * NormalDensity(*h.mean, *h.mean, *h.s));
}

// At the right of the title's line, or on a line of its own below it where
// both do not fit side by side (a narrow chart). Returns the lines it took
// below the title's.
int DrawLegend(QPainter &painter, const QRectF &area, double titleWidth, const ChartLook &look)
{
    const QString text = look.texts.normalCurve + QStringLiteral(" (") + StatSymbol::XBar + QStringLiteral(", s)");
    const double width = TextWidth(painter, text);
    const double sample = look.points(16);
    const double gap = look.points(4);
    const bool ownLine = titleWidth + look.points(12) + sample + gap + width > area.width();
    const double top = area.top() + (ownLine ? TextHeight(painter) : 0);
    const double right = area.right();
    const double y = top + TextHeight(painter) / 2;
    DrawText(painter, right - width, top, text, look.colours.text);
    painter.setPen(QPen(look.colours.curve, look.points(1.25)));
    painter.drawLine(QPointF(right - width - gap - sample, y), QPointF(right - width - gap, y));
    return ownLine ? 1 : 0;
}

// A vertical line at x with its label just inside the top of the plot.
void DrawMarkLine(QPainter &painter, const QRectF &plot, double x, const QString &label, const QPen &pen,
                  const ChartLook &look)
{
    painter.setPen(pen);
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    const double width = TextWidth(painter, label);
    const double gap = look.points(2);
    const double left = x + gap + width <= plot.right() ? x + gap : x - gap - width;
    painter.fillRect(QRectF(left - 1, plot.top() + gap, width + 2, TextHeight(painter)), look.colours.background);
    DrawText(painter, left, plot.top() + gap, label, pen.color());
}

} // namespace

void PaintHistogram(QPainter &painter, const QRectF &area, const HistogramData &h, const Tolerance &tolerance,
                    const ChartLook &look)
{
    painter.save();
    painter.setFont(look.font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, look.colours.background);
    const double pad = look.points(6);
    const QRectF inner = area.adjusted(pad, pad, -pad, -pad);
    QString title = look.texts.histogram;
    if (!look.valueUnit.isEmpty())
        title += QStringLiteral(" (") + look.valueUnit + QLatin1Char(')');
    const double titleWidth = DrawTitle(painter, inner, title, look);
    const double lineHeight = TextHeight(painter);
    if (h.total == 0 || h.counts.empty()) {
        DrawEmptyMessage(painter, inner.adjusted(0, lineHeight, 0, 0), look);
        painter.restore();
        return;
    }
    const bool curve = HasCurve(h);
    const int legendLines = curve ? DrawLegend(painter, inner, titleWidth, look) : 0;

    // Value range: the classes, the limits, the nominal value and the curve.
    double low = h.start;
    double high = h.end();
    for (const auto &mark : {tolerance.lower, tolerance.upper, tolerance.nominal}) {
        if (mark) {
            low = std::min(low, *mark);
            high = std::max(high, *mark);
        }
    }
    double peak = double(h.largestCount());
    if (curve) {
        low = std::min(low, *h.mean - CurveReach * *h.s);
        high = std::max(high, *h.mean + CurveReach * *h.s);
        peak = std::max(peak, double(h.total) * h.width * NormalDensity(*h.mean, *h.mean, *h.s));
    }
    PadRange(low, high, 0.03);

    const AxisTicks countTicks = NiceTicks(0, peak * 1.08, 5, true);
    const double top = inner.top() + (1 + legendLines) * lineHeight + look.points(6);
    const double bottom = inner.bottom() - lineHeight - look.points(4);
    const double left = inner.left() + ValueLabelWidth(painter, countTicks, look) + look.points(4);
    const QRectF plot(QPointF(left, top), QPointF(inner.right(), bottom));
    if (plot.width() < 10 || plot.height() < 10) {
        painter.restore();
        return;
    }
    const LinearScale x{low, high, plot.left(), plot.right()};
    const LinearScale y{0, std::max(peak * 1.08, countTicks.values.empty() ? 1.0 : countTicks.values.back()),
                        plot.bottom(), plot.top()};
    DrawValueAxis(painter, plot, y, countTicks, look);

    painter.save();
    painter.setClipRect(plot);
    painter.setPen(QPen(look.colours.barEdge, look.points(0.5)));
    painter.setBrush(look.colours.bar);
    for (int i = 0; i < h.classCount(); ++i) {
        if (h.counts[size_t(i)] == 0)
            continue;
        const double x0 = x.at(h.start + h.width * i);
        const double x1 = x.at(h.start + h.width * (i + 1));
        const double y1 = y.at(double(h.counts[size_t(i)]));
        painter.drawRect(QRectF(QPointF(x0, y1), QPointF(x1, plot.bottom())));
    }
    if (curve) {
        QPainterPath path;
        const double from = *h.mean - CurveReach * *h.s;
        const double to = *h.mean + CurveReach * *h.s;
        for (int i = 0; i <= CurvePoints; ++i) {
            const double v = from + (to - from) * i / CurvePoints;
            const QPointF p(x.at(v), y.at(double(h.total) * h.width * NormalDensity(v, *h.mean, *h.s)));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(look.colours.curve, look.points(1.25)));
        painter.drawPath(path);
    }
    QPen limit(look.colours.specification, look.points(1.25), Qt::DashLine);
    QPen nominal(look.colours.specification, look.points(0.75), Qt::DashDotLine);
    if (tolerance.lower)
        DrawMarkLine(painter, plot, x.at(*tolerance.lower), look.texts.lsl, limit, look);
    if (tolerance.upper)
        DrawMarkLine(painter, plot, x.at(*tolerance.upper), look.texts.usl, limit, look);
    if (tolerance.nominal)
        DrawMarkLine(painter, plot, x.at(*tolerance.nominal), look.texts.nominal, nominal, look);
    painter.restore();

    DrawFrame(painter, plot, look);
    const int labels = std::max(2, int(plot.width() / (TextWidth(painter, look.number(high, look.valueDecimals)) * 2.2)));
    DrawPositionAxis(painter, plot, x, NiceTicks(low, high, std::min(labels, 10)), look);
    painter.restore();
}
