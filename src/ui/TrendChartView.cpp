// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrendChartView.h"

#include "TimeAxisTicks.h"
#include "TrendDecimation.h"
#include "TrendPoints.h"

#include <QApplication>
#include <QDateTime>
#include <QCategoryAxis>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineSeries>
#include <QPainter>
#include <QRegularExpression>
#include <QRubberBand>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QTimeZone>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The alarm colour of the online window's status line (255).
const QColor AlarmColour(255, 0, 0);
// More pieces than this (many short disturbances) are joined into the last.
constexpr int MaxPieces = 200;
// Hovering finds a point this close, in pixels.
constexpr double HoverReach = 8;
constexpr double WheelStep = 0.8;
// Part of the shown time kept free ahead of the newest value.
constexpr double Headroom = 0.05;

double Padding(double span)
{
    return span > 0 ? span * 0.05 : 1.0;
}

// Each change makes the chart lay out and stroke the series again: only real ones are made.
void Show(QXYSeries *series, const QList<QPointF> &points)
{
    if (series->count() == points.size() && series->points() == points)
        return;
    series->replace(points);
}

// Grid lines at round numbers (1, 2 or 5 times a power of ten), about six of them.
void SetRoundTicks(QValueAxis *axis)
{
    const double span = axis->max() - axis->min();
    if (!(span > 0) || !std::isfinite(span))
        return;
    const double rough = span / 6;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {2.0, 5.0, 10.0}) {
        if (step >= rough)
            break;
        step = power * factor;
    }
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    const int decimals = std::max(0, int(-std::floor(std::log10(step))));
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QLatin1Char('f'));
}

} // namespace

TrendChartView::TrendChartView(Axis xAxis, QWidget *parent)
    : QChartView(parent)
    , m_axis(xAxis)
    , m_chart(new QChart)
{
    setObjectName(QStringLiteral("trendChart"));
    setChart(m_chart);
    setRenderHint(QPainter::Antialiasing, false);
    setRubberBand(QChartView::NoRubberBand);
    setDragMode(QGraphicsView::NoDrag);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_chart->legend()->hide();
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(4, 4, 8, 4));
    if (m_axis == Axis::Time) {
        // Labels at round times, where the grid lines are.
        auto *time = new QCategoryAxis(m_chart);
        time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        m_xAxis = time;
    } else {
        auto *position = new QValueAxis(m_chart);
        position->setLabelFormat(QStringLiteral("%.0f"));
        m_xAxis = position;
    }
    m_yAxis = new QValueAxis(m_chart);
    m_chart->addAxis(m_xAxis, Qt::AlignBottom);
    m_chart->addAxis(m_yAxis, Qt::AlignLeft);

    for (QLineSeries *&limit : m_limitSeries)
        limit = newSeries();
    m_alarmSeries = new QScatterSeries(m_chart);
    m_chart->addSeries(m_alarmSeries);
    m_alarmSeries->attachAxis(m_xAxis);
    m_alarmSeries->attachAxis(m_yAxis);
    m_alarmSeries->setMarkerSize(7);

    m_drawTimer.setSingleShot(true);
    m_drawTimer.setInterval(0);
    connect(&m_drawTimer, &QTimer::timeout, this, &TrendChartView::refreshNow);
    applyPalette();
    setAxisRanges();
}

TrendChartView::~TrendChartView() = default;

QLineSeries *TrendChartView::newSeries()
{
    auto *series = new QLineSeries(m_chart);
    m_chart->addSeries(series);
    series->attachAxis(m_xAxis);
    series->attachAxis(m_yAxis);
    return series;
}

int TrendChartView::addLine(const TrendPoints &points)
{
    m_lines.push_back(Line{&points, {}});
    pointsChanged();
    applyPalette();
    return int(m_lines.size()) - 1;
}

void TrendChartView::setHoverText(std::function<QString(int, int)> text)
{
    m_hoverText = std::move(text);
}

void TrendChartView::setAxisTitles(const QString &x, const QString &y)
{
    m_xAxis->setTitleText(x);
    m_yAxis->setTitleText(y);
}

void TrendChartView::setLimits(const std::optional<TrendLimitLines> &limits)
{
    m_limits = limits;
    pointsChanged();
}

void TrendChartView::pointsChanged()
{
    m_pending = true;
    if (isVisible() && !m_drawTimer.isActive())
        m_drawTimer.start();
}

void TrendChartView::resetView()
{
    m_showAll = true;
    m_autoValues = true;
    setFollowing(true);
    refreshNow();
}

void TrendChartView::setFollow(bool follow)
{
    if (follow == m_follow)
        return;
    setFollowing(follow);
    if (follow) {
        m_autoValues = true;
        refreshNow();
    }
}

void TrendChartView::setFollowing(bool follow)
{
    if (follow == m_follow)
        return;
    m_follow = follow;
    emit followChanged(follow);
}

void TrendChartView::setShownRange(double x0, double x1, double y0, double y1)
{
    if (!(x1 > x0) || !(y1 > y0))
        return;
    m_x0 = x0;
    m_x1 = x1;
    m_y0 = y0;
    m_y1 = y1;
    m_showAll = false;
    m_autoValues = false;
    setFollowing(false);
    draw();
}

bool TrendChartView::hasPoints() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const Line &line) { return line.points->count() > 0; });
}

// The shown range after new values: all of them, or the newest in view, or
// as the user left it; the value axis fits what is shown unless the user set it.
void TrendChartView::fitRanges()
{
    if (hasPoints() && (m_showAll || m_follow)) {
        double first = HUGE_VAL;
        double last = -HUGE_VAL;
        for (const Line &line : m_lines) {
            if (line.points->count() == 0)
                continue;
            first = std::min(first, line.points->x(0));
            last = std::max(last, line.points->x(line.points->count() - 1));
        }
        // Room ahead of the newest value: the axes move only now and then,
        // not with every value, since laying them out costs more than drawing.
        if (m_showAll) {
            const double room = last > first ? (last - first) * Headroom : (m_axis == Axis::Time ? 30'000.0 : 1.0);
            // A little room before the first value too, so its mark is not cut.
            const double before = last > first ? room / 4 : room;
            // The room before stays as it is while the first value is in view, so
            // the axes stay too.
            if (m_x0 > first || m_x0 < first - 2 * before || m_x1 < last || m_x1 > last + 2 * room) {
                m_x0 = first - before;
                m_x1 = last + room;
            }
        } else {
            const double span = m_x1 - m_x0;
            if (m_x1 < last || m_x1 > last + 2 * span * Headroom) {
                m_x1 = last + span * Headroom;
                m_x0 = m_x1 - span;
            }
        }
    }
    if (!m_autoValues)
        return;
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    for (const Line &line : m_lines) {
        if (const auto range = TrendValueRange(*line.points, m_x0, m_x1)) {
            low = std::min(low, range->first);
            high = std::max(high, range->second);
        }
    }
    if (m_limits) {
        low = std::min({low, m_limits->lower, m_limits->lowerReturn});
        high = std::max({high, m_limits->upper, m_limits->upperReturn});
    }
    if (low > high) {
        low = 0;
        high = 1;
    }
    const double pad = Padding(high - low);
    // The value axis stays while it holds the values and is not far too wide.
    const bool holds = m_y0 <= low && high <= m_y1;
    if (holds && (m_y1 - m_y0) <= 1.5 * (high - low + 2 * pad))
        return;
    m_y0 = low - pad;
    m_y1 = high + pad;
}

void TrendChartView::refreshNow()
{
    m_drawTimer.stop();
    fitRanges();
    draw();
}

void TrendChartView::draw()
{
    m_pending = false;
    const QRectF plot = plotRect();
    const int columns = std::max(1, int(plot.width()));
    std::optional<TrendLimits> limits;
    if (m_limits)
        limits = TrendLimits{m_limits->lower, m_limits->upper};
    QList<QPointF> alarms;
    for (Line &line : m_lines) {
        DecimatedTrend drawn = DecimateTrend(*line.points, m_x0, m_x1, columns, limits);
        while (drawn.pieces.size() > MaxPieces) {
            QList<QPointF> tail = drawn.pieces.takeLast();
            drawn.pieces.last().append(tail);
        }
        while (line.pieces.size() < size_t(drawn.pieces.size())) {
            line.pieces.push_back(newSeries());
            applyPalette();
        }
        for (size_t i = 0; i < line.pieces.size(); ++i)
            Show(line.pieces[i], i < size_t(drawn.pieces.size()) ? drawn.pieces[qsizetype(i)] : QList<QPointF>());
        alarms += drawn.alarms;
    }
    Show(m_alarmSeries, alarms);
    const double values[4] = {m_limits ? m_limits->upper : 0, m_limits ? m_limits->lower : 0,
                              m_limits ? m_limits->upperReturn : 0, m_limits ? m_limits->lowerReturn : 0};
    for (size_t i = 0; i < m_limitSeries.size(); ++i)
        Show(m_limitSeries[i], m_limits ? QList<QPointF>{QPointF(m_x0, values[i]), QPointF(m_x1, values[i])}
                                        : QList<QPointF>());
    setAxisRanges();
}

void TrendChartView::setAxisRanges()
{
    if (m_axis == Axis::Time) {
        auto *axis = static_cast<QCategoryAxis *>(m_xAxis);
        const double width = plotRect().width();
        if (axis->min() != m_x0 || axis->max() != m_x1 || width != m_timeAxisWidth) {
            m_timeAxisWidth = width;
            const TimeAxisTicks ticks = timeTicks(axis, width);
            axis->setRange(m_x0, m_x1);
            for (const QString &label : axis->categoriesLabels())
                axis->remove(label);
            axis->setStartValue(m_x0);
            for (qsizetype i = 0; i < ticks.positions.size(); ++i)
                axis->append(ticks.labels[i], ticks.positions[i]);
        }
    } else {
        auto *axis = static_cast<QValueAxis *>(m_xAxis);
        if (axis->min() != m_x0 || axis->max() != m_x1) {
            axis->setRange(m_x0, m_x1);
            SetRoundTicks(axis);
        }
    }
    if (m_yAxis->min() != m_y0 || m_yAxis->max() != m_y1) {
        m_yAxis->setRange(m_y0, m_y1);
        SetRoundTicks(m_yAxis);
    }
}

// As many round times as their labels leave room for across the plot.
TimeAxisTicks TrendChartView::timeTicks(const QCategoryAxis *axis, double width) const
{
    const QFontMetrics metrics(axis->labelsFont());
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // A label is as wide as its format: guessed first, then measured.
    QString sample = QStringLiteral("00:00:00");
    TimeAxisTicks ticks;
    for (int pass = 0; pass < 2; ++pass) {
        const int room = metrics.horizontalAdvance(sample) + 3 * metrics.averageCharWidth();
        ticks = MakeTimeAxisTicks(m_x0, m_x1, std::max(2, int(width / room)), zone);
        const QString format = TimeAxisFormat(ticks.step, m_x1 - m_x0);
        if (format.size() <= sample.size())
            break;
        sample = QString(format).replace(QRegularExpression(QStringLiteral("[A-Za-z]")), QStringLiteral("0"));
    }
    return ticks;
}

// The system's colours, so the plot looks like the rest of the desktop; the
// alarm colour is the status line's.
void TrendChartView::applyPalette()
{
    const QPalette pal = palette();
    m_chart->setBackgroundBrush(pal.brush(QPalette::Base));
    m_chart->setBackgroundPen(Qt::NoPen);
    m_chart->setPlotAreaBackgroundVisible(false);
    for (QAbstractAxis *axis : {m_xAxis, static_cast<QAbstractAxis *>(m_yAxis)}) {
        axis->setLabelsColor(pal.color(QPalette::Text));
        axis->setTitleBrush(pal.brush(QPalette::Text));
        axis->setLinePenColor(pal.color(QPalette::Text));
        axis->setGridLineColor(pal.color(QPalette::Midlight));
    }
    QPen linePen(pal.color(QPalette::Highlight), 1.5);
    for (const Line &line : m_lines) {
        for (QLineSeries *series : line.pieces)
            series->setPen(linePen);
    }
    for (size_t i = 0; i < m_limitSeries.size(); ++i) {
        // The limits solid, the return thresholds dashed.
        QPen pen(AlarmColour, 1, i < 2 ? Qt::SolidLine : Qt::DashLine);
        m_limitSeries[i]->setPen(pen);
    }
    m_alarmSeries->setColor(AlarmColour);
    m_alarmSeries->setBorderColor(AlarmColour);
}

QRectF TrendChartView::plotRect() const
{
    const QRectF area = m_chart->plotArea();
    if (area.width() >= 1 && area.height() >= 1)
        return mapFromScene(area).boundingRect();
    return QRectF(0, 0, std::max(1, viewport()->width()), std::max(1, viewport()->height()));
}

QPointF TrendChartView::toValue(const QPointF &viewPoint) const
{
    const QRectF plot = plotRect();
    return {m_x0 + (viewPoint.x() - plot.left()) / plot.width() * (m_x1 - m_x0),
            m_y1 - (viewPoint.y() - plot.top()) / plot.height() * (m_y1 - m_y0)};
}

QPointF TrendChartView::toView(const QPointF &value) const
{
    const QRectF plot = plotRect();
    return {plot.left() + (value.x() - m_x0) / (m_x1 - m_x0) * plot.width(),
            plot.top() + (m_y1 - value.y()) / (m_y1 - m_y0) * plot.height()};
}

void TrendChartView::wheelEvent(QWheelEvent *event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0 || !hasPoints()) {
        event->ignore();
        return;
    }
    const double factor = std::pow(WheelStep, steps);
    const QPointF at = toValue(event->position());
    if (event->modifiers() & Qt::ControlModifier) {
        m_y0 = at.y() - (at.y() - m_y0) * factor;
        m_y1 = at.y() + (m_y1 - at.y()) * factor;
        m_autoValues = false;
    } else {
        m_x0 = at.x() - (at.x() - m_x0) * factor;
        m_x1 = at.x() + (m_x1 - at.x()) * factor;
    }
    m_showAll = false;
    setFollowing(false);
    refreshNow();
    event->accept();
}

void TrendChartView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const bool band = event->button() == Qt::RightButton
                      || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    if (!band && event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QToolTip::hideText();
    m_drag = band ? Drag::Band : Drag::Move;
    m_dragStart = event->position().toPoint();
    m_dragX0 = m_x0;
    m_dragX1 = m_x1;
    m_dragY0 = m_y0;
    m_dragY1 = m_y1;
    if (band) {
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
        m_band->setGeometry(QRect(m_dragStart, QSize()));
        m_band->show();
    } else {
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    event->accept();
}

void TrendChartView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_drag == Drag::Band) {
        m_band->setGeometry(QRect(m_dragStart, at).normalized());
    } else if (m_drag == Drag::Move) {
        const QRectF plot = plotRect();
        const double dx = (at.x() - m_dragStart.x()) / plot.width() * (m_dragX1 - m_dragX0);
        m_x0 = m_dragX0 - dx;
        m_x1 = m_dragX1 - dx;
        // Moving up or down takes the value axis from the automatic fit.
        if (!m_autoValues || std::abs(at.y() - m_dragStart.y()) > 4) {
            const double dy = (at.y() - m_dragStart.y()) / plot.height() * (m_dragY1 - m_dragY0);
            m_y0 = m_dragY0 + dy;
            m_y1 = m_dragY1 + dy;
            m_autoValues = false;
        }
        m_showAll = false;
        setFollowing(false);
        refreshNow();
    } else {
        const QString text = hoverTextAt(at);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), text, this);
    }
    event->accept();
}

void TrendChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag == Drag::Band) {
        m_band->hide();
        const QRect rect = m_band->geometry();
        if (rect.width() > 4 && rect.height() > 4) {
            const QPointF a = toValue(rect.topLeft());
            const QPointF b = toValue(rect.bottomRight());
            setShownRange(a.x(), b.x(), b.y(), a.y());
        }
    }
    if (m_drag != Drag::None)
        viewport()->unsetCursor();
    m_drag = Drag::None;
    event->accept();
}

void TrendChartView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Home) {
        resetView();
        event->accept();
        return;
    }
    QChartView::keyPressEvent(event);
}

void TrendChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    refreshNow();
}

void TrendChartView::showEvent(QShowEvent *event)
{
    QChartView::showEvent(event);
    if (m_pending)
        m_drawTimer.start();
}

void TrendChartView::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyPalette();
}

std::optional<std::pair<int, int>> TrendChartView::nearestPoint(const QPoint &viewPoint) const
{
    const QRectF plot = plotRect();
    if (!plot.adjusted(-HoverReach, -HoverReach, HoverReach, HoverReach).contains(viewPoint))
        return std::nullopt;
    const double pixel = (m_x1 - m_x0) / plot.width();
    const double x = toValue(viewPoint).x();
    std::optional<std::pair<int, int>> best;
    double bestDistance = HoverReach;
    for (int lineNumber = 0; lineNumber < int(m_lines.size()); ++lineNumber) {
        const TrendPoints &points = *m_lines[size_t(lineNumber)].points;
        const auto consider = [&](int i) {
            if (i < 0 || std::isnan(points.y(i)))
                return;
            const double distance = QLineF(toView(QPointF(points.x(i), points.y(i))), viewPoint).length();
            if (distance <= bestDistance) {
                bestDistance = distance;
                best = std::pair{lineNumber, i};
            }
        };
        // Within reach lie at most the extremes of a few pixel columns.
        for (double column = -HoverReach; column <= HoverReach; ++column) {
            const double from = x + (column - 0.5) * pixel;
            const int first = points.lowerBound(from);
            const int last = points.lowerBound(from + pixel);
            if (last - first <= 4) {
                for (int i = first; i < last; ++i)
                    consider(i);
            } else {
                const TrendPoints::Extremes e = points.extremes(first, last);
                consider(e.minIndex);
                consider(e.maxIndex);
            }
        }
    }
    return best;
}

QString TrendChartView::hoverTextAt(const QPoint &viewPoint) const
{
    const auto point = nearestPoint(viewPoint);
    if (!point || !m_hoverText)
        return QString();
    return m_hoverText(point->first, point->second);
}

QList<QList<QPointF>> TrendChartView::drawnPieces(int line) const
{
    QList<QList<QPointF>> pieces;
    for (QLineSeries *series : m_lines[size_t(line)].pieces) {
        if (series->count() > 0)
            pieces.append(series->points());
    }
    return pieces;
}

QList<QPointF> TrendChartView::alarmPoints() const
{
    return m_alarmSeries->points();
}

bool TrendChartView::exportTo(const QString &fileName, const QString &format, QString *error)
{
    if (m_pending)
        refreshNow();
    QSaveFile file(fileName);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QSize size = viewport()->size();
    if (format == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(m_yAxis->titleText());
        QPainter painter(&svg);
        render(&painter, QRectF(QPointF(0, 0), size), viewport()->rect());
    } else {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(palette().color(QPalette::Base));
        QPainter painter(&image);
        render(&painter, QRectF(image.rect()), viewport()->rect());
        painter.end();
        if (!image.save(&file, "PNG"))
            return fail(file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
