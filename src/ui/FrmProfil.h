// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QAbstractItemModel;
class ListTrendFeed;
class TrendPane;
class TrendPlot;
struct AppContext;

// The profile of the offline value list: each value over its position, in
// the unit the list shows; it follows the list when a read or a change of
// unit or decimal character fills it anew.
class FrmProfil final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmProfil)

public:
    // valueList: the model of List1, one value line per row.
    FrmProfil(AppContext &ctx, QAbstractItemModel &valueList, QWidget *parent = nullptr);

    void applyTexts();
    // The plot (tests); its module is loaded with the window.
    TrendPane &pane();
    const ListTrendFeed &feed() const { return *m_feed; }

private:
    void showUnit();

    AppContext &m_ctx;
    QAbstractItemModel &m_valueList;
    ListTrendFeed *m_feed = nullptr;
    TrendPlot *m_plot = nullptr;
};
