// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <vector>

// The values of one trend line in the order they came: x never falls (a
// clock set back draws the point at the last x), y may be NaN for an entry
// that shows no number (kept so entry i stays list line i, never drawn).
// A gap ends a line: the next point starts a new piece.
// Keeps the smallest and largest value of every block of entries, so the
// extremes of any range are found without looking at each of its values.
class TrendPoints final
{
public:
    void append(double x, double y);
    // The next point starts a new piece of the line (a disturbance, a new run).
    void appendGap();
    // Removes entries first .. last (inclusive); a gap after them moves to the entry after.
    void remove(int first, int last);
    void clear();

    int count() const { return int(m_x.size()); }
    double x(int i) const { return m_x[size_t(i)]; }
    double y(int i) const { return m_y[size_t(i)]; }
    // The entries that begin a piece after a gap, in order.
    const std::vector<int> &pieceStarts() const { return m_pieceStarts; }

    // The first entry whose x is not less than x.
    int lowerBound(double x) const;

    struct Extremes
    {
        int minIndex = -1; // -1: no number in the range
        int maxIndex = -1;
    };
    // Smallest and largest y of the entries first .. last - 1.
    Extremes extremes(int first, int last) const;

private:
    struct Node
    {
        int minIndex = -1;
        int maxIndex = -1;
    };
    void take(Extremes &e, int minIndex, int maxIndex) const;
    Node blockNode(int block) const;
    Node joined(const Node &a, const Node &b) const;
    void addBlocksFor(int count);
    void rebuild() const;

    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<int> m_pieceStarts;
    bool m_gapPending = false;
    // m_levels[0]: one node per block of BlockSize entries; m_levels[k]: one
    // per two nodes of level k - 1. Rebuilt after a removal, when next asked.
    mutable std::vector<std::vector<Node>> m_levels;
    mutable bool m_levelsStale = false;
    static constexpr int BlockSize = 16;
};
