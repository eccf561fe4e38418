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
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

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

    connect(m_listFeed, &ListTrendFeed::changed, this, [this] {
        if (m_plot) {
            showUnit();
            m_plot->pointsChanged();
        }
    });
    connect(m_monitoringFeed, &MonitoringTrendFeed::changed, this, [this] {
        if (m_plot)
            m_plot->pointsChanged();
    });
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
    // The plot is made when its tab is first shown.
    m_plotPage = new QWidget;
    m_plotPage->setObjectName(QStringLiteral("trendPage"));
    auto *layout = new QVBoxLayout(m_plotPage);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs->addTab(m_plotPage, QString());
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == PlotTab)
            makePlot();
        mnuTrend->setChecked(index == PlotTab);
    });
    return m_tabs;
}

void OnlineTrend::makePlot()
{
    if (m_plot || !m_plotPage)
        return;
    QString error;
    m_plot = MakeTrendPlot(m_ctx, TrendPlot::Axis::Time, m_plotPage, &error);
    if (!m_plot) {
        // Without the plot module the list and everything else go on.
        auto *reason = new QLabel(error, m_plotPage);
        reason->setObjectName(QStringLiteral("lblTrendMissing"));
        reason->setWordWrap(true);
        m_plotPage->layout()->addWidget(reason);
        reason->show();
        return;
    }
    m_plot->addLine(m_listFeed->points());
    m_plot->addLine(m_monitoringFeed->points());
    m_plot->setHoverText([this](int line, int index) {
        if (line == MonitoringLine)
            return m_monitoringFeed->sampleText(index);
        return m_list.line(index);
    });
    m_plotPage->layout()->addWidget(m_plot->widget());
    // In place and sized at once, as if it had been on its tab from the start.
    m_plot->widget()->show();
    m_plotPage->layout()->activate();
    applyPlotTexts();
    showLimits();
    m_plot->pointsChanged();
    // Keyboard order and names as the window's other parts got them.
    PrepareForKeyboardAndScreenReaders(*m_plotPage->window());
}

TrendPane &OnlineTrend::pane()
{
    makePlot();
    if (!m_plot)
        qFatal("The trend plot module is missing");
    return static_cast<TrendPane &>(*m_plot);
}

void OnlineTrend::allValuesDeleted()
{
    m_monitoringFeed->clear();
}

void OnlineTrend::showPlot(bool show)
{
    // Leaving the plot for another tab unchecks the menu; that must not move again.
    if (m_tabs && (show || plotShown()))
        m_tabs->setCurrentIndex(show ? PlotTab : PanelsTab);
    mnuTrend->setChecked(plotShown());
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
    applyPlotTexts();
}

void OnlineTrend::applyPlotTexts()
{
    if (!m_plot)
        return;
    m_plot->applyTexts();
    showUnit();
}

void OnlineTrend::showUnit()
{
    if (!m_plot)
        return;
    const QString unit = m_listFeed->unit().isEmpty() ? QStringLiteral("mm") : m_listFeed->unit();
    m_plot->setAxisTitles(m_ctx.Text(852), m_ctx.Text(853) + QStringLiteral(" (") + unit + QLatin1Char(')'));
}

void OnlineTrend::showLimits()
{
    if (!m_plot)
        return;
    const auto &limits = m_monitoringFeed->limits();
    if (!limits) {
        m_plot->setLimits(std::nullopt);
        return;
    }
    const auto &l = *limits;
    m_plot->setLimits(TrendLimitLines{l[0], l[1], l[0] - l[2], l[1] + l[3]});
}
