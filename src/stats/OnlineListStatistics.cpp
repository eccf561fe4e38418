// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineListStatistics.h"

#include "MeasurementList.h"

#include <utility>

OnlineListStatistics::OnlineListStatistics(MeasurementList &list, std::function<ValueTextNumber()> reader,
                                           StatisticsFeed &feed, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_lines(feed, [reader = std::move(reader)](const QString &line) { return OnlineListLineValue(line, reader()); })
{
    connect(&list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Rows come at the end; anything else is read anew.
        if (first != m_lines.rowCount()) {
            reload();
            return;
        }
        for (int row = first; row <= last; ++row)
            m_lines.append(m_list.line(row));
    });
    connect(&list, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { m_lines.remove(first, last); });
    connect(&list, &QAbstractItemModel::modelReset, this, &OnlineListStatistics::reload);
    connect(&list, &QAbstractItemModel::layoutChanged, this, &OnlineListStatistics::reload);
    connect(&list, &QAbstractItemModel::rowsMoved, this, &OnlineListStatistics::reload);
    // dataChanged only renumbers rows after a deletion; their values stay.
    reload();
}

void OnlineListStatistics::reload()
{
    m_lines.assign(m_list.lines());
}
