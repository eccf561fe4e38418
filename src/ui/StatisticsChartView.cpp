// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatisticsChartView.h"

#include "ControlChartPainter.h"
#include "HistogramPainter.h"
#include "StatisticsSnapshot.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>

namespace {

QAccessibleInterface *ChartAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("StatisticsChartView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Chart);
    return nullptr;
}

} // namespace

StatisticsChartView::StatisticsChartView(Kind kind, const StatisticsSnapshot &snapshot, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_snapshot(snapshot)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void StatisticsChartView::setLook(const ChartLook &look)
{
    m_look = look;
    m_look.colours = ChartColours::fromPalette(palette());
    m_look.font = font();
    m_look.unit = 1;
    update();
}

QSize StatisticsChartView::minimumSizeHint() const
{
    const int line = fontMetrics().height();
    return QSize(line * 16, line * (m_kind == Kind::Histogram ? 9 : 14));
}

void StatisticsChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_kind == Kind::Histogram)
        PaintHistogram(painter, QRectF(rect()), m_snapshot.histogram, m_snapshot.tolerance, m_look);
    else
        PaintControlChart(painter, QRectF(rect()), m_snapshot.chart, m_look);
}

void StatisticsChartView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        m_look.colours = ChartColours::fromPalette(palette());
        m_look.font = font();
        update();
    }
}

void InstallChartAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(ChartAccessible);
        installed = true;
    }
}
