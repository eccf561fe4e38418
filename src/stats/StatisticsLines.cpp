// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatisticsLines.h"

#include "MeasurementLine.h"
#include "StatisticsFeed.h"

#include <algorithm>
#include <utility>

StatisticsLines::StatisticsLines(StatisticsFeed &feed, LineValue lineValue)
    : m_feed(feed)
    , m_lineValue(std::move(lineValue))
{
}

void StatisticsLines::append(const QString &line)
{
    const std::optional<ValueNumber> value = m_lineValue(line);
    m_rowHasValue.push_back(value.has_value());
    if (value)
        m_feed.append(*value);
}

void StatisticsLines::remove(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first > last)
        return;
    const int from = valuesBefore(first);
    const int count = int(std::count(m_rowHasValue.begin() + first, m_rowHasValue.begin() + last + 1, true));
    m_rowHasValue.erase(m_rowHasValue.begin() + first, m_rowHasValue.begin() + last + 1);
    if (count > 0)
        m_feed.remove(from, from + count - 1);
}

void StatisticsLines::clear()
{
    m_rowHasValue.clear();
    m_feed.clear();
}

void StatisticsLines::assign(const QStringList &lines)
{
    m_rowHasValue.clear();
    m_rowHasValue.reserve(size_t(lines.size()));
    std::vector<ValueNumber> values;
    values.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        std::optional<ValueNumber> value = m_lineValue(line);
        m_rowHasValue.push_back(value.has_value());
        if (value)
            values.push_back(std::move(*value));
    }
    m_feed.assign(values);
}

int StatisticsLines::valuesBefore(int row) const
{
    return int(std::count(m_rowHasValue.begin(), m_rowHasValue.begin() + row, true));
}

std::optional<ValueNumber> OnlineListLineValue(const QString &line, const ValueTextNumber &reader)
{
    const std::optional<ListLineParts> parts = SplitListLine(line);
    if (!parts)
        return std::nullopt;
    return reader.read(parts->valueText);
}
