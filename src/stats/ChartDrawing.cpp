// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChartDrawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

void PadRange(double &low, double &high, double share)
{
    if (!(high > low)) {
        const double half = low != 0 ? std::abs(low) * 0.01 : 1.0;
        low -= half;
        high += half;
        return;
    }
    const double pad = (high - low) * share;
    low -= pad;
    high += pad;
}

double TextHeight(QPainter &painter)
{
    return QFontMetricsF(painter.font(), painter.device()).height();
}

double TextWidth(QPainter &painter, const QString &text)
{
    return QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
}

void DrawText(QPainter &painter, double x, double y, const QString &text, const QColor &colour)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.setPen(colour);
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
}

double DrawTitle(QPainter &painter, const QRectF &area, const QString &title, const ChartLook &look)
{
    QFont bold = look.font;
    bold.setBold(true);
    painter.save();
    painter.setFont(bold);
    DrawText(painter, area.left(), area.top(), title, look.colours.text);
    const double width = TextWidth(painter, title);
    painter.restore();
    return width;
}

void DrawEmptyMessage(QPainter &painter, const QRectF &area, const ChartLook &look)
{
    painter.setPen(look.colours.text);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, look.texts.noValues);
}

double ValueLabelWidth(QPainter &painter, const AxisTicks &ticks, const ChartLook &look)
{
    double widest = 0;
    for (const double value : ticks.values)
        widest = std::max(widest, TextWidth(painter, look.number(value, ticks.decimals)));
    return widest;
}

void DrawValueAxis(QPainter &painter, const QRectF &plot, const LinearScale &y, const AxisTicks &ticks,
                   const ChartLook &look)
{
    const double height = TextHeight(painter);
    const double gap = look.points(4);
    QPen grid(look.colours.grid, look.points(0.5));
    for (const double value : ticks.values) {
        const double at = y.at(value);
        if (at < plot.top() - 0.5 || at > plot.bottom() + 0.5)
            continue;
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        const QString label = look.number(value, ticks.decimals);
        DrawText(painter, plot.left() - gap - TextWidth(painter, label), at - height / 2, label, look.colours.text);
    }
}

void DrawPositionAxis(QPainter &painter, const QRectF &plot, const LinearScale &x, const AxisTicks &ticks,
                      const ChartLook &look)
{
    const double tick = look.points(3);
    painter.setPen(QPen(look.colours.axis, look.points(0.75)));
    double lastRight = -1e300;
    for (const double value : ticks.values) {
        const double at = x.at(value);
        if (at < plot.left() - 0.5 || at > plot.right() + 0.5)
            continue;
        painter.setPen(QPen(look.colours.axis, look.points(0.75)));
        painter.drawLine(QPointF(at, plot.bottom()), QPointF(at, plot.bottom() + tick));
        const QString label = look.number(value, ticks.decimals);
        const double width = TextWidth(painter, label);
        // The last label stays inside the chart's margin.
        const double left = std::min(at - width / 2, plot.right() + look.points(5) - width);
        // Labels that would touch the previous one are left out.
        if (left < lastRight + look.points(4))
            continue;
        DrawText(painter, left, plot.bottom() + tick + look.points(1), label, look.colours.text);
        lastRight = left + width;
    }
}

void DrawFrame(QPainter &painter, const QRectF &plot, const ChartLook &look)
{
    painter.setPen(QPen(look.colours.axis, look.points(0.75)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
}
