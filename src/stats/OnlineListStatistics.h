// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "StatisticsLines.h"

#include <QObject>

#include <functional>

class MeasurementList;
class StatisticsFeed;

// Keeps a statistics feed equal to the online measurement list as it grows
// line by line: a new line adds its value in constant time, deleted lines
// take exactly their values with them. Each line is read as the receiver
// wrote it, under the protocol of its time.
class OnlineListStatistics final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineListStatistics)

public:
    // reader: how the receiver writes value texts now.
    OnlineListStatistics(MeasurementList &list, std::function<ValueTextNumber()> reader, StatisticsFeed &feed,
                         QObject *parent = nullptr);

    // Reads all lines anew.
    void reload();

private:
    MeasurementList &m_list;
    StatisticsLines m_lines;
};
