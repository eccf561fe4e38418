// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

#include <functional>

class QAction;
class QTabWidget;
class QWidget;
class OnlineListStatistics;
class OnlineSession;
class StatisticsFeed;
class StatisticsView;
struct AppContext;
struct ToleranceSettings;

// The statistics of the online measurement list, live, on a tab beside the
// trend plot, opened from the Extras menu (mnuStatistics). Nothing is made
// before the tab is first shown; from then on each new value updates the
// figures at once and the charts at the view's pace. Until the user enters a
// tolerance, it follows the monitoring limits.
class OnlineStatistics final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineStatistics)

public:
    // source: which instrument the values came from, for the printout.
    OnlineStatistics(AppContext &ctx, OnlineSession &session, std::function<QString()> source, QWidget *window);
    ~OnlineStatistics() override;

    // Adds the tab to the tabs beside the panels.
    void addTo(QTabWidget &tabs);
    QAction *menuAction() const { return mnuStatistics; }
    void applyTexts();

    void showStatistics(bool show);
    bool statisticsShown() const;
    // The view, made now if it was not yet (tests).
    StatisticsView &view();
    const StatisticsFeed &feed();
    QWidget *page() const { return m_page; }

    QAction *mnuStatistics = nullptr;

private:
    void makeView();
    // The monitoring limits as the tolerance, while the user entered none.
    void followMonitoringLimits();
    ToleranceSettings followedTolerance() const;
    QChar decimalChar() const;
    void showValuesNote();

    AppContext &m_ctx;
    OnlineSession &m_session;
    std::function<QString()> m_source;
    // As the latest monitoring ran; before one ran, the stored ones count.
    std::optional<std::array<QString, 5>> m_monitoringLimits;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_page = nullptr;
    StatisticsFeed *m_feed = nullptr;
    OnlineListStatistics *m_lines = nullptr;
    StatisticsView *m_view = nullptr;
};
