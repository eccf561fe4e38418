// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatisticsFeed.h"

StatisticsFeed::StatisticsFeed(QObject *parent)
    : QObject(parent)
{
}

void StatisticsFeed::append(const ValueNumber &value)
{
    m_statistics.append(value.value, value.decimals);
    if (!value.unit.isEmpty())
        m_unit = value.unit;
    emit changed();
}

void StatisticsFeed::remove(int first, int last)
{
    const int before = m_statistics.count();
    m_statistics.remove(first, last);
    if (m_statistics.count() != before)
        emit changed();
}

void StatisticsFeed::clear()
{
    m_statistics.clear();
    m_unit.clear();
    emit changed();
}

void StatisticsFeed::assign(const std::vector<ValueNumber> &values)
{
    // Summed once, not again for each value.
    ProcessStatistics fresh;
    fresh.setTolerance(m_statistics.tolerance());
    fresh.setSubgroupSize(m_statistics.subgroupSize());
    m_unit.clear();
    for (const ValueNumber &value : values) {
        fresh.append(value.value, value.decimals);
        if (!value.unit.isEmpty())
            m_unit = value.unit;
    }
    m_statistics = std::move(fresh);
    emit changed();
}

void StatisticsFeed::setTolerance(const Tolerance &tolerance)
{
    if (tolerance == m_statistics.tolerance())
        return;
    m_statistics.setTolerance(tolerance);
    emit changed();
}

bool StatisticsFeed::setSubgroupSize(int size)
{
    if (size == m_statistics.subgroupSize())
        return true;
    if (!m_statistics.setSubgroupSize(size))
        return false;
    emit changed();
    return true;
}
