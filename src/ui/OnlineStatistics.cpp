// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineStatistics.h"

#include "AppContext.h"
#include "MeasurementList.h"
#include "OnlineListStatistics.h"
#include "OnlineSession.h"
#include "OnlineTolerance.h"
#include "StatisticsFeed.h"
#include "StatisticsTexts.h"
#include "StatisticsView.h"
#include "ValueTextNumber.h"
#include "WindowParts.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

OnlineStatistics::OnlineStatistics(AppContext &ctx, OnlineSession &session, std::function<QString()> source,
                                   QWidget *window)
    : QObject(window)
    , m_ctx(ctx)
    , m_session(session)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("onlineStatistics"));
    mnuStatistics = new QAction(window);
    mnuStatistics->setObjectName(QStringLiteral("mnuStatistics"));
    mnuStatistics->setCheckable(true);
    connect(mnuStatistics, &QAction::toggled, this, &OnlineStatistics::showStatistics);
    // The limits a monitoring runs with are the new default tolerance.
    connect(&session, &OnlineSession::monitoringStarted, this, [this](const std::array<double, 5> &limits) {
        std::array<QString, 5> texts;
        for (size_t i = 0; i < limits.size(); ++i)
            texts[i] = QString::number(limits[i], 'g', 15);
        m_monitoringLimits = texts;
        followMonitoringLimits();
    });
}

OnlineStatistics::~OnlineStatistics() = default;

void OnlineStatistics::addTo(QTabWidget &tabs)
{
    m_tabs = &tabs;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("statisticsPage"));
    auto *layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs.addTab(m_page, QString());
    connect(&tabs, &QTabWidget::currentChanged, this, [this](int index) {
        const bool shown = index == m_tabs->indexOf(m_page);
        if (shown) {
            makeView();
            followMonitoringLimits();
        }
        mnuStatistics->setChecked(shown);
    });
}

void OnlineStatistics::makeView()
{
    if (m_view || !m_page)
        return;
    m_feed = new StatisticsFeed(this);
    const AppContext &ctx = m_ctx;
    m_lines = new OnlineListStatistics(
        m_session.list(),
        [&ctx] { return ValueTextNumber::ForOnlineProtocol(ctx.OnlineProtocol, ctx.DecimalChar, ctx.ThousandsSeparator); },
        *m_feed, this);
    m_ctx.Statistics.online = followedTolerance();
    m_view = new StatisticsView(m_ctx, *m_feed, m_ctx.Statistics.online, StatisticsView::Arrangement::Stacked, m_page);
    m_view->setSource(m_source);
    m_view->setDecimalChar(decimalChar());
    connect(m_feed, &StatisticsFeed::changed, this, [this] { m_view->setDecimalChar(decimalChar()); });
    // Values may come faster than the eye reads; the note follows the charts' pace.
    connect(m_view, &StatisticsView::redrawn, this, &OnlineStatistics::showValuesNote);
    m_page->layout()->addWidget(m_view);
    m_view->show();
    m_page->layout()->activate();
    m_view->applyTexts();
    showValuesNote();
    // Keyboard order and names as the window's other parts got them.
    PrepareForKeyboardAndScreenReaders(*m_page->window());
}

StatisticsView &OnlineStatistics::view()
{
    makeView();
    return *m_view;
}

const StatisticsFeed &OnlineStatistics::feed()
{
    makeView();
    return *m_feed;
}

void OnlineStatistics::followMonitoringLimits()
{
    if (!m_view || m_ctx.Statistics.online.entered)
        return;
    const ToleranceSettings limits = followedTolerance();
    if (limits == m_ctx.Statistics.online)
        return;
    m_ctx.Statistics.online = limits;
    m_view->reloadSettings();
}

void OnlineStatistics::showStatistics(bool show)
{
    if (!m_tabs)
        return;
    if (show)
        m_tabs->setCurrentWidget(m_page);
    else if (statisticsShown())
        m_tabs->setCurrentIndex(0);
    mnuStatistics->setChecked(statisticsShown());
}

bool OnlineStatistics::statisticsShown() const
{
    return m_tabs && m_tabs->currentWidget() == m_page;
}

void OnlineStatistics::applyTexts()
{
    mnuStatistics->setText(m_ctx.Text(StatText::Statistics));
    if (m_tabs)
        m_tabs->setTabText(m_tabs->indexOf(m_page), WithoutMnemonic(m_ctx.Text(StatText::Statistics)));
    if (m_view) {
        m_view->applyTexts();
        showValuesNote();
    }
}

ToleranceSettings OnlineStatistics::followedTolerance() const
{
    return OnlineStatisticsTolerance(m_ctx.Statistics.online, m_ctx.OnlineProtocol,
                                     m_monitoringLimits.value_or(m_ctx.OnlineLimits));
}

QChar OnlineStatistics::decimalChar() const
{
    // The list shows what the instrument sent: these two in the chosen character.
    const bool chosen =
        m_ctx.OnlineProtocol == TelegramProtocol::Protocol3 || m_ctx.OnlineProtocol == TelegramProtocol::TextLines;
    return chosen && !m_ctx.DecimalChar.isEmpty() ? m_ctx.DecimalChar.front() : QLatin1Char('.');
}

void OnlineStatistics::showValuesNote()
{
    const int n = m_feed->statistics().count();
    m_view->setValuesNote(n == 0 ? m_ctx.Text(StatText::NoValues)
                                 : m_ctx.Text(StatText::ListRecords).arg(n).arg(m_session.list().count()));
}
