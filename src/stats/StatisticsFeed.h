// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProcessStatistics.h"
#include "ValueTextNumber.h"

#include <QObject>
#include <QString>

#include <vector>

// The values a statistics view shows, kept equal to a list by whoever holds
// the list: each new value is appended as it comes, a deleted line removes
// its value. Tells every change, so views redraw when they next may.
class StatisticsFeed final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatisticsFeed)

public:
    explicit StatisticsFeed(QObject *parent = nullptr);

    const ProcessStatistics &statistics() const { return m_statistics; }
    // The unit of the latest value that showed one.
    const QString &unit() const { return m_unit; }

    void append(const ValueNumber &value);
    // Values first .. last, counted from 0 in the order they were appended.
    void remove(int first, int last);
    void clear();
    // All values anew, in this order.
    void assign(const std::vector<ValueNumber> &values);

    void setTolerance(const Tolerance &tolerance);
    // False for a size other than 1 .. 10; nothing changes then.
    bool setSubgroupSize(int size);

signals:
    void changed();

private:
    ProcessStatistics m_statistics;
    QString m_unit;
};
