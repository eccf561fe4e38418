// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlChartPainter.h"

#include "ChartDrawing.h"
#include "StatisticsTexts.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr double UpperShare = 0.58;

// One of the two stacked charts.
struct Panel
{
    const std::vector<double> *values = nullptr; // NaN: no point
    std::optional<double> centre, ucl, lcl;
    QString title;
    QString centreSymbol;
    std::uint8_t beyondMark = 0;
    bool showRuns = false;
    int decimals = 0;

    double low = 0, high = 1;
    AxisTicks ticks;
};

// The values' extremes with the lines drawn, and room around them.
void FindRange(Panel &panel, double low, double high, bool any)
{
    if (!any) {
        low = std::numeric_limits<double>::infinity();
        high = -low;
    }
    for (const auto &line : {panel.centre, panel.ucl, panel.lcl}) {
        if (line) {
            low = std::min(low, *line);
            high = std::max(high, *line);
        }
    }
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = 0;
        high = 1;
    }
    PadRange(low, high, 0.08);
    panel.low = low;
    panel.high = high;
}

QString LineLabel(const QString &name, double value, const Panel &panel, const ChartLook &look)
{
    return name + QLatin1Char(' ') + look.number(value, panel.decimals);
}

double RightLabelWidth(QPainter &painter, const Panel &panel, const ChartLook &look)
{
    double widest = 0;
    if (panel.ucl)
        widest = std::max(widest, TextWidth(painter, LineLabel(look.texts.ucl, *panel.ucl, panel, look)));
    if (panel.lcl)
        widest = std::max(widest, TextWidth(painter, LineLabel(look.texts.lcl, *panel.lcl, panel, look)));
    if (panel.centre)
        widest = std::max(widest, TextWidth(painter, LineLabel(panel.centreSymbol, *panel.centre, panel, look)));
    return widest;
}

void DrawLimitLine(QPainter &painter, const QRectF &plot, const LinearScale &y, double value, const QPen &pen,
                   const QString &label, double &lastLabelTop, const ChartLook &look)
{
    const double at = y.at(value);
    painter.setPen(pen);
    painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
    const double height = TextHeight(painter);
    // Lines close together keep their labels apart.
    double top = at - height / 2;
    if (top < lastLabelTop + height && lastLabelTop > -1e299)
        top = lastLabelTop + height;
    lastLabelTop = top;
    DrawText(painter, plot.right() + look.points(4), top, label, pen.color());
}

void DrawMarker(QPainter &painter, const QPointF &p, bool run, const ChartLook &look)
{
    const double r = look.points(run ? 3.5 : 3);
    if (run) {
        painter.setPen(QPen(look.colours.run, look.points(1.25)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r));
    } else {
        painter.setPen(QPen(look.colours.beyond, look.points(0.75)));
        painter.setBrush(look.colours.beyond);
        painter.drawEllipse(p, r, r);
    }
}

void DrawPoints(QPainter &painter, const QRectF &plot, const LinearScale &x, const LinearScale &y, const Panel &panel,
                const std::vector<std::uint8_t> &marks, const ChartLook &look)
{
    const std::vector<double> &values = *panel.values;
    const int n = int(values.size());
    const int columns = std::max(1, int(plot.width()));
    QPen linePen(look.colours.line, look.points(1));
    const bool sparse = n <= columns / 3;
    if (sparse) {
        QPolygonF line;
        painter.setPen(linePen);
        for (int i = 0; i < n; ++i) {
            if (!std::isfinite(values[size_t(i)])) {
                if (line.size() > 1)
                    painter.drawPolyline(line);
                line.clear();
                continue;
            }
            line.append(QPointF(x.at(i + 1), y.at(values[size_t(i)])));
        }
        if (line.size() > 1)
            painter.drawPolyline(line);
        painter.setBrush(look.colours.line);
        painter.setPen(Qt::NoPen);
        const double r = look.points(1.6);
        for (int i = 0; i < n; ++i) {
            if (std::isfinite(values[size_t(i)]))
                painter.drawEllipse(QPointF(x.at(i + 1), y.at(values[size_t(i)])), r, r);
        }
        for (int i = 0; i < n; ++i) {
            if (!std::isfinite(values[size_t(i)]))
                continue;
            const QPointF p(x.at(i + 1), y.at(values[size_t(i)]));
            if (panel.showRuns && (marks[size_t(i)] & ControlChartData::InRun))
                DrawMarker(painter, p, true, look);
            if (marks[size_t(i)] & panel.beyondMark)
                DrawMarker(painter, p, false, look);
        }
        return;
    }

    // Each pixel column: the span of its points, and of its marked points the
    // one farthest from the centre line.
    struct Column
    {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        int beyond = -1;
        int run = -1;
    };
    std::vector<Column> spans(static_cast<size_t>(columns));
    const double centre = panel.centre.value_or(0);
    const auto farther = [&](int current, int candidate) {
        return current < 0 || std::abs(values[size_t(candidate)] - centre) > std::abs(values[size_t(current)] - centre);
    };
    // Position i + 1 lies at x.at(i + 1); column c holds the points from
    // the first whose position reaches it, so each column is a run of
    // points (the missing first moving range, NaN, counts in neither extreme).
    const double perPosition = (x.end - x.start) / (x.to - x.from);
    const double firstColumn = x.start - plot.left() + (1 - x.from) * perPosition;
    const double *v = values.data();
    const std::uint8_t *m = marks.data();
    const std::uint8_t shown = std::uint8_t(panel.beyondMark | (panel.showRuns ? ControlChartData::InRun : 0));
    int from = 0;
    for (int c = 0; c < columns && from < n; ++c) {
        const int to = c == columns - 1
                           ? n
                           : std::clamp(int(std::ceil((c + 1 - firstColumn) / perPosition)), from, n);
        Column &column = spans[size_t(c)];
        double low = column.low, high = column.high;
        std::uint8_t any = 0;
        for (int i = from; i < to; ++i) {
            low = std::min(low, v[i]);
            high = std::max(high, v[i]);
            any |= m[i];
        }
        column.low = low;
        column.high = high;
        if (any & shown) {
            for (int i = from; i < to; ++i) {
                if ((m[i] & panel.beyondMark) && farther(column.beyond, i))
                    column.beyond = i;
                if (panel.showRuns && (m[i] & ControlChartData::InRun) && farther(column.run, i))
                    column.run = i;
            }
        }
        from = to;
    }
    QPolygonF band;
    band.reserve(2 * columns);
    for (int c = 0; c < columns; ++c) {
        const Column &column = spans[size_t(c)];
        if (!(column.low <= column.high) || !std::isfinite(column.low) || !std::isfinite(column.high))
            continue;
        const double px = plot.left() + c + 0.5;
        band.append(QPointF(px, y.at(column.low)));
        band.append(QPointF(px, y.at(column.high)));
    }
    painter.setPen(linePen);
    painter.drawPolyline(band);
    for (int c = 0; c < columns; ++c) {
        const Column &column = spans[size_t(c)];
        const double px = plot.left() + c + 0.5;
        if (column.run >= 0 && std::isfinite(values[size_t(column.run)]))
            DrawMarker(painter, QPointF(px, y.at(values[size_t(column.run)])), true, look);
        if (column.beyond >= 0 && std::isfinite(values[size_t(column.beyond)]))
            DrawMarker(painter, QPointF(px, y.at(values[size_t(column.beyond)])), false, look);
    }
}

void DrawPanel(QPainter &painter, const QRectF &area, double plotLeft, double plotRight, const LinearScale &positions,
               const Panel &panel, const std::vector<std::uint8_t> &marks, bool positionAxis, const ChartLook &look)
{
    DrawTitle(painter, area, panel.title, look);
    const double lineHeight = TextHeight(painter);
    const double top = area.top() + lineHeight + look.points(4);
    const double bottom = area.bottom() - (positionAxis ? lineHeight + look.points(5) : look.points(2));
    const QRectF plot(QPointF(plotLeft, top), QPointF(plotRight, bottom));
    if (plot.height() < 8 || plot.width() < 8)
        return;
    const LinearScale y{panel.low, panel.high, plot.bottom(), plot.top()};
    const LinearScale x{positions.from, positions.to, plot.left(), plot.right()};
    DrawValueAxis(painter, plot, y, panel.ticks, look);

    double lastLabelTop = -1e300;
    const QPen limit(look.colours.controlLimit, look.points(1), Qt::DashLine);
    if (panel.ucl)
        DrawLimitLine(painter, plot, y, *panel.ucl, limit, LineLabel(look.texts.ucl, *panel.ucl, panel, look),
                      lastLabelTop, look);
    if (panel.centre)
        DrawLimitLine(painter, plot, y, *panel.centre, QPen(look.colours.centre, look.points(1)),
                      LineLabel(panel.centreSymbol, *panel.centre, panel, look), lastLabelTop, look);
    if (panel.lcl)
        DrawLimitLine(painter, plot, y, *panel.lcl, limit, LineLabel(look.texts.lcl, *panel.lcl, panel, look),
                      lastLabelTop, look);

    painter.save();
    painter.setClipRect(plot.adjusted(-look.points(4), -look.points(4), look.points(4), look.points(4)));
    DrawPoints(painter, plot, x, y, panel, marks, look);
    painter.restore();
    DrawFrame(painter, plot, look);
    if (positionAxis) {
        const int labels = std::max(2, int(plot.width() / (TextWidth(painter, QString::number(positions.to)) * 3)));
        DrawPositionAxis(painter, plot, x, NiceTicks(std::max(1.0, positions.from), positions.to, std::min(labels, 10), true),
                         look);
    }
}

// Both marks on the bottom line, or one under the other where they do not fit
// side by side (a narrow chart). Returns the height taken.
double DrawLegend(QPainter &painter, const QRectF &area, const ChartLook &look)
{
    const double height = TextHeight(painter);
    const double marker = look.points(12);
    const double beyondWidth = marker + TextWidth(painter, look.texts.beyond);
    const bool twoLines = beyondWidth + look.points(16) + marker + TextWidth(painter, look.texts.run) > area.width();
    const double lines = twoLines ? 2 : 1;
    double y = area.bottom() - lines * height;
    double left = area.left();
    DrawMarker(painter, QPointF(left + look.points(4), y + height / 2), false, look);
    DrawText(painter, left + marker, y, look.texts.beyond, look.colours.text);
    if (twoLines)
        y += height;
    else
        left += beyondWidth + look.points(16);
    DrawMarker(painter, QPointF(left + look.points(4), y + height / 2), true, look);
    DrawText(painter, left + marker, y, look.texts.run, look.colours.text);
    return lines * height + look.points(4);
}

} // namespace

void PaintControlChart(QPainter &painter, const QRectF &area, const ControlChartData &chart, const ChartLook &look)
{
    painter.save();
    painter.setFont(look.font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, look.colours.background);
    const double pad = look.points(6);
    QRectF inner = area.adjusted(pad, pad, -pad, -pad);
    const bool single = chart.subgroupSize == 1;
    const QString unit = look.valueUnit.isEmpty() ? QString() : QStringLiteral(" (") + look.valueUnit + QLatin1Char(')');

    Panel upper;
    upper.values = &chart.points;
    upper.centre = chart.centre;
    upper.ucl = chart.ucl;
    upper.lcl = chart.lcl;
    upper.title = (single ? look.texts.individuals + QStringLiteral(" x") : look.texts.subgroupMeans
                   + QLatin1Char(' ') + StatSymbol::XBar) + unit;
    upper.centreSymbol = single ? StatSymbol::XBar : StatSymbol::XDoubleBar;
    upper.beyondMark = ControlChartData::BeyondLimit;
    upper.showRuns = true;
    upper.decimals = look.valueDecimals + 2;
    Panel lower;
    lower.values = &chart.ranges;
    lower.centre = chart.rCentre;
    lower.ucl = chart.rUcl;
    lower.lcl = chart.rLcl;
    lower.title = (single ? look.texts.movingRanges + QStringLiteral(" MR") : look.texts.subgroupRanges
                   + QStringLiteral(" R")) + unit;
    lower.centreSymbol = single ? StatSymbol::MovingRangeBar : StatSymbol::RBar;
    lower.beyondMark = ControlChartData::RangeBeyond;
    lower.decimals = look.valueDecimals + 2;

    if (chart.points.empty()) {
        DrawTitle(painter, inner, upper.title, look);
        DrawEmptyMessage(painter, inner, look);
        painter.restore();
        return;
    }
    if (chart.ucl)
        inner.setBottom(inner.bottom() - DrawLegend(painter, inner, look));

    const double split = inner.top() + inner.height() * UpperShare;
    const QRectF upperArea(QPointF(inner.left(), inner.top()), QPointF(inner.right(), split - look.points(4)));
    const QRectF lowerArea(QPointF(inner.left(), split + look.points(4)), inner.bottomRight());
    double leftWidth = 0;
    double rightWidth = 0;
    FindRange(upper, chart.pointsLow, chart.pointsHigh, true);
    // A single value has no moving range.
    FindRange(lower, chart.rangesLow, chart.rangesHigh, chart.subgroupSize > 1 || chart.points.size() > 1);
    for (Panel *panel : {&upper, &lower}) {
        const double rows = std::max(2.0, (upperArea.height() / TextHeight(painter)) / (panel == &upper ? 2.2 : 2.6));
        panel->ticks = NiceTicks(panel->low, panel->high, int(std::min(rows, 8.0)));
        leftWidth = std::max(leftWidth, ValueLabelWidth(painter, panel->ticks, look));
        rightWidth = std::max(rightWidth, RightLabelWidth(painter, *panel, look));
    }
    const double plotLeft = inner.left() + leftWidth + look.points(4);
    const double plotRight = inner.right() - (rightWidth > 0 ? rightWidth + look.points(6) : 0);
    const LinearScale positions{0.5, double(chart.points.size()) + 0.5, plotLeft, plotRight};
    DrawPanel(painter, upperArea, plotLeft, plotRight, positions, upper, chart.marks, false, look);
    DrawPanel(painter, lowerArea, plotLeft, plotRight, positions, lower, chart.marks, true, look);
    painter.restore();
}
