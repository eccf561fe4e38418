// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValueListStatistics.h"

#include "MeasuredValues.h"
#include "StatisticsFeed.h"

#include <QAbstractItemModel>

#include <utility>

ValueListStatistics::ValueListStatistics(QAbstractItemModel &list, std::function<ValueTextNumber()> reader,
                                         StatisticsFeed &feed, QObject *parent)
    : QObject(parent)
    , m_list(&list)
    , m_reader(std::move(reader))
    , m_feed(feed)
{
    connect(&list, &QAbstractItemModel::rowsInserted, this, &ValueListStatistics::reload);
    connect(&list, &QAbstractItemModel::rowsRemoved, this, &ValueListStatistics::reload);
    connect(&list, &QAbstractItemModel::modelReset, this, &ValueListStatistics::reload);
    connect(&list, &QAbstractItemModel::layoutChanged, this, &ValueListStatistics::reload);
    connect(&list, &QAbstractItemModel::dataChanged, this, &ValueListStatistics::reload);
    reload();
}

void ValueListStatistics::reload()
{
    QStringList lines;
    if (m_list) {
        const int rows = m_list->rowCount();
        lines.reserve(rows);
        for (int row = 0; row < rows; ++row)
            lines.append(m_list->index(row, 0).data().toString());
    }
    m_feed.assign(ModuleListValues(lines, m_reader(), &m_lastRecord));
}
