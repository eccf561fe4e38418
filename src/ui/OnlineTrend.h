// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QAction;
class QTabWidget;
class QToolButton;
class QWidget;
class ListTrendFeed;
class MeasurementList;
class MonitoringTrendFeed;
class OnlineSession;
class TrendPane;
class TrendPlot;
struct AppContext;

// The online window's trend plot: the values of the measurement list and of
// the monitoring over time, on a tab beside the device panels, opened from
// the Extras menu (mnuTrend) and the tool bar (Toolbar1_4).
class OnlineTrend final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineTrend)

public:
    OnlineTrend(AppContext &ctx, OnlineSession &session, QWidget *window);
    ~OnlineTrend() override;

    // The tab widget holding panels on its first tab and the plot on its second.
    QWidget *besidePanels(QWidget *panels);
    // The tabs made by besidePanels, for further pages.
    QTabWidget *tabs() const { return m_tabs; }
    QAction *menuAction() const { return mnuTrend; }
    QToolButton *toolButton() const { return m_toolButton; }
    void applyTexts();

    // "Delete all": the list's points go by themselves, the monitoring's here.
    void allValuesDeleted();
    // Shows the plot tab or the panels again.
    void showPlot(bool show);
    bool plotShown() const;
    // The plot, made now if it was not yet (tests).
    TrendPane &pane();
    // The plot's tab page (also before the plot is made).
    QWidget *plotPage() const { return m_plotPage; }
    const ListTrendFeed &listFeed() const { return *m_listFeed; }
    const MonitoringTrendFeed &monitoringFeed() const { return *m_monitoringFeed; }

    QAction *mnuTrend = nullptr;

private:
    // Makes the plot on its tab; Qt Charts is loaded then, not with the window.
    void makePlot();
    void applyPlotTexts();
    void showLimits();
    void showUnit();

    AppContext &m_ctx;
    MeasurementList &m_list;
    ListTrendFeed *m_listFeed = nullptr;
    MonitoringTrendFeed *m_monitoringFeed = nullptr;
    TrendPlot *m_plot = nullptr;
    QWidget *m_plotPage = nullptr;
    QTabWidget *m_tabs = nullptr;
    QToolButton *m_toolButton = nullptr;
};
