// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TrendPlot.h"

#include <QChartView>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAbstractAxis;
class QCategoryAxis;
class QLineSeries;
class QRubberBand;
class QScatterSeries;
class QValueAxis;
class TrendPoints;
struct TimeAxisTicks;

// A plot of trend lines drawn only as far as its pixels can show them. The
// user zooms with the wheel (Ctrl+wheel: the value axis) or a rubber band
// (Shift+drag or right drag), moves by dragging and returns to all values
// with Home; hovering a point tells what it is. While it follows, the newest
// value stays in view.
class TrendChartView final : public QChartView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendChartView)

public:
    using Axis = TrendPlot::Axis;
    explicit TrendChartView(Axis xAxis, QWidget *parent = nullptr);
    ~TrendChartView() override;

    // A line to draw; the points stay the caller's. Returns its number.
    int addLine(const TrendPoints &points);
    // Text for the point index of line number line when the mouse is over it.
    void setHoverText(std::function<QString(int line, int index)> text);
    void setAxisTitles(const QString &x, const QString &y);
    // Limits while monitoring runs; points beyond them show in the alarm colour.
    void setLimits(const std::optional<TrendLimitLines> &limits);

    // The lines' points changed; drawn once the pending events have run.
    void pointsChanged();
    // Shows every value and follows again (the reset button, Home).
    void resetView();
    void setFollow(bool follow);
    bool follows() const { return m_follow; }
    // Draws at once what is pending (tests, benchmarks, export).
    void refreshNow();

    // Shown range, x and value axis.
    double xMinimum() const { return m_x0; }
    double xMaximum() const { return m_x1; }
    double yMinimum() const { return m_y0; }
    double yMaximum() const { return m_y1; }
    void setShownRange(double x0, double x1, double y0, double y1);

    // Writes the plot as it looks now; format "png" or "svg".
    bool exportTo(const QString &fileName, const QString &format, QString *error = nullptr);

    // What is drawn (tests): the pieces of line number line, the alarm
    // points, the four limit lines (empty while no monitoring runs).
    QList<QList<QPointF>> drawnPieces(int line) const;
    QList<QPointF> alarmPoints() const;
    std::array<QLineSeries *, 4> limitSeries() const { return m_limitSeries; }
    // The text hovering shows at a point of the view; empty away from any point.
    QString hoverTextAt(const QPoint &viewPoint) const;

signals:
    void followChanged(bool follow);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Line
    {
        const TrendPoints *points = nullptr;
        std::vector<QLineSeries *> pieces;
    };
    QLineSeries *newSeries();
    void applyPalette();
    void fitRanges();
    void draw();
    void setAxisRanges();
    TimeAxisTicks timeTicks(const QCategoryAxis *axis, double width) const;
    void setFollowing(bool follow);
    QRectF plotRect() const;
    QPointF toValue(const QPointF &viewPoint) const;
    QPointF toView(const QPointF &value) const;
    // Nearest drawn entry to a view point within a few pixels: line and index.
    std::optional<std::pair<int, int>> nearestPoint(const QPoint &viewPoint) const;
    bool hasPoints() const;

    Axis m_axis;
    QChart *m_chart = nullptr;
    QAbstractAxis *m_xAxis = nullptr;
    QValueAxis *m_yAxis = nullptr;
    std::vector<Line> m_lines;
    QScatterSeries *m_alarmSeries = nullptr;
    std::array<QLineSeries *, 4> m_limitSeries{};
    std::optional<TrendLimitLines> m_limits;
    std::function<QString(int, int)> m_hoverText;
    QTimer m_drawTimer;
    bool m_pending = true;
    double m_timeAxisWidth = 0; // the plot's width when the time axis got its labels

    double m_x0 = 0, m_x1 = 1, m_y0 = 0, m_y1 = 1;
    bool m_follow = true;  // the newest value stays in view
    bool m_showAll = true; // every value in view, until the user zooms or moves
    bool m_autoValues = true; // the value axis fits the shown values

    enum class Drag { None, Move, Band };
    Drag m_drag = Drag::None;
    QPoint m_dragStart;
    double m_dragX0 = 0, m_dragX1 = 0, m_dragY0 = 0, m_dragY1 = 0;
    QRubberBand *m_band = nullptr;
};
