// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrendPoints.h"

#include <algorithm>
#include <cmath>

void TrendPoints::append(double x, double y)
{
    if (!m_x.empty() && !(x >= m_x.back()))
        x = m_x.back();
    if (m_gapPending && !m_x.empty())
        m_pieceStarts.push_back(count());
    m_gapPending = false;
    m_x.push_back(x);
    m_y.push_back(y);
    if (!m_levelsStale)
        addBlocksFor(count());
}

void TrendPoints::appendGap()
{
    m_gapPending = true;
}

void TrendPoints::remove(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    if (first > last)
        return;
    m_x.erase(m_x.begin() + first, m_x.begin() + last + 1);
    m_y.erase(m_y.begin() + first, m_y.begin() + last + 1);
    const int removed = last - first + 1;
    std::vector<int> starts;
    for (int start : m_pieceStarts) {
        if (start > last)
            start -= removed;
        else if (start >= first)
            start = first; // the gap stays between what was before and after
        if (start > 0 && start < count() && (starts.empty() || starts.back() != start))
            starts.push_back(start);
    }
    m_pieceStarts = std::move(starts);
    m_levelsStale = true;
}

void TrendPoints::clear()
{
    m_x.clear();
    m_y.clear();
    m_pieceStarts.clear();
    m_levels.clear();
    m_gapPending = false;
    m_levelsStale = false;
}

int TrendPoints::lowerBound(double x) const
{
    return int(std::lower_bound(m_x.begin(), m_x.end(), x) - m_x.begin());
}

void TrendPoints::take(Extremes &e, int minIndex, int maxIndex) const
{
    if (minIndex >= 0 && (e.minIndex < 0 || m_y[size_t(minIndex)] < m_y[size_t(e.minIndex)]))
        e.minIndex = minIndex;
    if (maxIndex >= 0 && (e.maxIndex < 0 || m_y[size_t(maxIndex)] > m_y[size_t(e.maxIndex)]))
        e.maxIndex = maxIndex;
}

TrendPoints::Node TrendPoints::blockNode(int block) const
{
    Extremes e;
    const int end = (block + 1) * BlockSize;
    for (int i = block * BlockSize; i < end; ++i) {
        if (!std::isnan(m_y[size_t(i)]))
            take(e, i, i);
    }
    return {e.minIndex, e.maxIndex};
}

TrendPoints::Node TrendPoints::joined(const Node &a, const Node &b) const
{
    Extremes e{a.minIndex, a.maxIndex};
    take(e, b.minIndex, b.maxIndex);
    return {e.minIndex, e.maxIndex};
}

// Adds the nodes that the entries up to count complete.
void TrendPoints::addBlocksFor(int n)
{
    if (n % BlockSize != 0)
        return;
    if (m_levels.empty())
        m_levels.emplace_back();
    m_levels[0].push_back(blockNode(n / BlockSize - 1));
    for (size_t level = 0; m_levels[level].size() % 2 == 0; ++level) {
        if (level + 1 == m_levels.size())
            m_levels.emplace_back();
        const std::vector<Node> &below = m_levels[level];
        const Node node = joined(below[below.size() - 2], below.back());
        m_levels[level + 1].push_back(node);
    }
}

void TrendPoints::rebuild() const
{
    m_levels.clear();
    std::vector<Node> level;
    for (int block = 0; block < count() / BlockSize; ++block)
        level.push_back(blockNode(block));
    while (!level.empty()) {
        std::vector<Node> above;
        for (size_t i = 0; i + 1 < level.size(); i += 2)
            above.push_back(joined(level[i], level[i + 1]));
        m_levels.push_back(std::move(level));
        level = std::move(above);
    }
    m_levelsStale = false;
}

TrendPoints::Extremes TrendPoints::extremes(int first, int last) const
{
    Extremes e;
    first = std::max(first, 0);
    last = std::min(last, count());
    if (m_levelsStale)
        rebuild();
    const auto takeEntry = [&](int i) {
        if (!std::isnan(m_y[size_t(i)]))
            take(e, i, i);
    };
    while (first < last && first % BlockSize != 0)
        takeEntry(first++);
    while (last > first && last % BlockSize != 0)
        takeEntry(--last);
    first /= BlockSize;
    last /= BlockSize;
    for (size_t level = 0; first < last && level < m_levels.size(); ++level) {
        const std::vector<Node> &nodes = m_levels[level];
        if (first & 1) {
            take(e, nodes[size_t(first)].minIndex, nodes[size_t(first)].maxIndex);
            ++first;
        }
        if (last & 1) {
            --last;
            take(e, nodes[size_t(last)].minIndex, nodes[size_t(last)].maxIndex);
        }
        first /= 2;
        last /= 2;
    }
    return e;
}
