// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineTrend.h"

#include "AppContext.h"
#include "ListTrendFeed.h"
#include "MeasurementList.h"
#include "MonitoringTrendFeed.h"
#include "OnlineSession.h"
#include "TrendPane.h"
#include "ValueTextNumber.h"
#include "WindowParts.h"

#include <QAction>
#include <QIcon>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {

enum Tab { PanelsTab = 0, PlotTab = 1 };
enum Line { ListLine = 0, MonitoringLine = 1 };

} // namespace

OnlineTrend::OnlineTrend(AppContext &ctx, OnlineSession &session, QWidget *window)
    : QObject(window)
    , m_ctx(ctx)
    , m_list(session.list())
{
    MeasurementList &list = session.list();
    setObjectName(QStringLiteral("onlineTrend"));
    // Each line is read as the receiver wrote it, under the protocol of its time.
    m_listFeed = new ListTrendFeed(
        list,
        [&ctx, stamps = StampReader()](const QString &line) mutable {
            return OnlineLinePoint(line,
                                   ValueTextNumber::ForOnlineProtocol(ctx.OnlineProtocol, ctx.DecimalChar,
                                                                      ctx.ThousandsSeparator),
                                   stamps);
        },
        this);
    m_monitoringFeed = new MonitoringTrendFeed(this);
    connect(&session, &OnlineSession::monitoringStarted, m_monitoringFeed, &MonitoringTrendFeed::monitoringStarted);
    connect(&session, &OnlineSession::monitoringStopped, m_monitoringFeed, &MonitoringTrendFeed::monitoringStopped);
    connect(&session, &OnlineSession::valueSampled, m_monitoringFeed, &MonitoringTrendFeed::valueSampled);
    connect(&session, &OnlineSession::disturbanceBegan, m_monitoringFeed, &MonitoringTrendFeed::disturbanceBegan);

    m_pane = new TrendPane(ctx, TrendChartView::Axis::Time);
    TrendChartView &chart = m_pane->chart();
    chart.addLine(m_listFeed->points());
    chart.addLine(m_monitoringFeed->points());
    chart.setHoverText([this](int line, int index) {
        if (line == MonitoringLine)
            return m_monitoringFeed->sampleText(index);
        return m_list.line(index);
    });
    connect(m_listFeed, &ListTrendFeed::changed, this, [this] {
        showUnit();
        m_pane->chart().pointsChanged();
    });
    connect(m_monitoringFeed, &MonitoringTrendFeed::changed, &chart, &TrendChartView::pointsChanged);
    connect(m_monitoringFeed, &MonitoringTrendFeed::limitsChanged, this, &OnlineTrend::showLimits);

    mnuTrend = new QAction(window);
    mnuTrend->setObjectName(QStringLiteral("mnuTrend"));
    mnuTrend->setCheckable(true);
    mnuTrend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    m_toolButton = ToolButton(window, "Toolbar1_4", "office-chart-line", QStyle::SP_FileDialogContentsView);
    mnuTrend->setIcon(m_toolButton->icon());
    m_toolButton->setDefaultAction(mnuTrend);
    m_toolButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(mnuTrend, &QAction::toggled, this, &OnlineTrend::showPlot);
}

OnlineTrend::~OnlineTrend() = default;

QWidget *OnlineTrend::besidePanels(QWidget *panels)
{
    m_tabs = new QTabWidget(panels->parentWidget());
    m_tabs->setObjectName(QStringLiteral("tabPanels"));
    m_tabs->setDocumentMode(true);
    // Tabs at the side: the device panel needs all the height a small screen has.
    m_tabs->setTabPosition(QTabWidget::West);
    m_tabs->addTab(panels, QString());
    m_tabs->addTab(m_pane, QString());
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { mnuTrend->setChecked(index == PlotTab); });
    return m_tabs;
}

void OnlineTrend::allValuesDeleted()
{
    m_monitoringFeed->clear();
}

void OnlineTrend::showPlot(bool show)
{
    if (m_tabs)
        m_tabs->setCurrentIndex(show ? PlotTab : PanelsTab);
    mnuTrend->setChecked(show);
}

bool OnlineTrend::plotShown() const
{
    return m_tabs && m_tabs->currentIndex() == PlotTab;
}

void OnlineTrend::applyTexts()
{
    mnuTrend->setText(m_ctx.Text(850));
    const QString plain = WithoutMnemonic(m_ctx.Text(850));
    m_toolButton->setToolTip(plain);
    m_toolButton->setAccessibleName(plain);
    if (m_tabs) {
        m_tabs->setTabText(PanelsTab, m_ctx.Text(851));
        m_tabs->setTabText(PlotTab, plain);
    }
    m_pane->applyTexts();
    showUnit();
}

void OnlineTrend::showUnit()
{
    const QString unit = m_listFeed->unit().isEmpty() ? QStringLiteral("mm") : m_listFeed->unit();
    m_pane->chart().setAxisTitles(m_ctx.Text(852), m_ctx.Text(853) + QStringLiteral(" (") + unit + QLatin1Char(')'));
}

void OnlineTrend::showLimits()
{
    const auto &limits = m_monitoringFeed->limits();
    if (!limits) {
        m_pane->chart().setLimits(std::nullopt);
        return;
    }
    const auto &l = *limits;
    m_pane->chart().setLimits(TrendLimitLines{l[0], l[1], l[0] - l[2], l[1] + l[3]});
}
