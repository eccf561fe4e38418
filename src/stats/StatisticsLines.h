// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ValueTextNumber.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class StatisticsFeed;

// The value of one list line; nothing for a line that shows no number.
using LineValue = std::function<std::optional<ValueNumber>(const QString &line)>;

// Keeps a statistics feed equal to the lines of a list that is told line by
// line (the online measurement list): a line that shows no number (a
// firmware line, a damaged one) has no value, yet its row counts, so removing
// rows removes exactly their values. Appending is constant time.
class StatisticsLines final
{
public:
    StatisticsLines(StatisticsFeed &feed, LineValue lineValue);

    void append(const QString &line);
    // Rows first .. last (inclusive), counted from 0.
    void remove(int first, int last);
    void clear();
    // All lines anew.
    void assign(const QStringList &lines);

    int rowCount() const { return int(m_rowHasValue.size()); }

private:
    // Values held for the rows before row.
    int valuesBefore(int row) const;

    StatisticsFeed &m_feed;
    LineValue m_lineValue;
    std::vector<bool> m_rowHasValue;
};

// The value of a line of the online measurement list (number, value text,
// time stamp), read as the protocol writes it.
std::optional<ValueNumber> OnlineListLineValue(const QString &line, const ValueTextNumber &reader);
