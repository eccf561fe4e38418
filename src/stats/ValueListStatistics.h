// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ValueTextNumber.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemModel;
class StatisticsFeed;

// Keeps a statistics feed equal to the measured values of the offline value
// list. A read, or a change of unit or decimal character, fills the list at
// once, so every change reads it anew.
class ValueListStatistics final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValueListStatistics)

public:
    // reader: how the list writes its numbers now (its decimal character may change).
    ValueListStatistics(QAbstractItemModel &list, std::function<ValueTextNumber()> reader, StatisticsFeed &feed,
                        QObject *parent = nullptr);

    void reload();
    // The number of the last record taken; 0 while no value is.
    int lastRecord() const { return m_lastRecord; }

private:
    QPointer<QAbstractItemModel> m_list;
    std::function<ValueTextNumber()> m_reader;
    StatisticsFeed &m_feed;
    int m_lastRecord = 0;
};
