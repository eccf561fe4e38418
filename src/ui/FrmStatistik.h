// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <functional>

class QAbstractItemModel;
class StatisticsFeed;
class StatisticsView;
class ValueListStatistics;
struct AppContext;

// The statistics of the offline value list in a window of its own: the
// measured values of the list, read anew whenever a read or a change of unit
// or decimal character fills it.
class FrmStatistik final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmStatistik)

public:
    // valueList: the model of List1; source: what the printout names as the
    // values' origin (the detected instrument).
    FrmStatistik(AppContext &ctx, QAbstractItemModel &valueList, std::function<QString()> source,
                 QWidget *parent = nullptr);

    void applyTexts();
    StatisticsView &view() { return *m_view; }
    const StatisticsFeed &feed() const { return *m_feed; }

private:
    QChar decimalChar() const;
    void showValuesNote();

    AppContext &m_ctx;
    StatisticsFeed *m_feed = nullptr;
    ValueListStatistics *m_list = nullptr;
    StatisticsView *m_view = nullptr;
};
