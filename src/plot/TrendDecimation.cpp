// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrendDecimation.h"

#include "TrendPoints.h"

#include <algorithm>
#include <cmath>

namespace {

class Decimator
{
public:
    Decimator(const TrendPoints &points, const std::optional<TrendLimits> &limits, DecimatedTrend &out)
        : m_points(points), m_limits(limits), m_out(out)
    {
    }

    // Entries first .. last - 1 of one piece, in columns of width step from x0.
    void piece(int first, int last, double x0, double step)
    {
        m_out.pieces.append(QList<QPointF>());
        QList<QPointF> &line = m_out.pieces.last();
        int i = first;
        while (i < last) {
            const double column = std::floor((m_points.x(i) - x0) / step);
            // The column's entries end where the next column begins.
            const int end = std::min(last, std::max(i + 1, m_points.lowerBound(x0 + (column + 1) * step)));
            add(line, m_points.extremes(i, end));
            i = end;
        }
        if (line.isEmpty())
            m_out.pieces.removeLast();
    }

private:
    void add(QList<QPointF> &line, const TrendPoints::Extremes &e)
    {
        if (e.minIndex < 0)
            return;
        const int firstIndex = std::min(e.minIndex, e.maxIndex);
        const int secondIndex = std::max(e.minIndex, e.maxIndex);
        addPoint(line, firstIndex);
        if (secondIndex != firstIndex)
            addPoint(line, secondIndex);
    }

    void addPoint(QList<QPointF> &line, int i)
    {
        const QPointF p(m_points.x(i), m_points.y(i));
        line.append(p);
        if (m_limits && (p.y() > m_limits->upper || p.y() < m_limits->lower))
            m_out.alarms.append(p);
    }

    const TrendPoints &m_points;
    const std::optional<TrendLimits> &m_limits;
    DecimatedTrend &m_out;
};

} // namespace

int DecimatedTrend::pointCount() const
{
    int n = 0;
    for (const QList<QPointF> &piece : pieces)
        n += int(piece.size());
    return n;
}

DecimatedTrend DecimateTrend(const TrendPoints &points, double x0, double x1, int columns,
                             const std::optional<TrendLimits> &limits)
{
    DecimatedTrend out;
    if (points.count() == 0 || columns < 1 || !(x1 >= x0))
        return out;
    const double step = x1 > x0 ? (x1 - x0) / columns : 1.0;
    // One entry beyond each edge, so the line leaves the plot at its border.
    const int first = std::max(0, points.lowerBound(x0) - 1);
    const int last = std::min(points.count(), points.lowerBound(std::nextafter(x1, HUGE_VAL)) + 1);
    Decimator decimator(points, limits, out);
    const std::vector<int> &starts = points.pieceStarts();
    int begin = first;
    for (auto it = std::upper_bound(starts.begin(), starts.end(), first); it != starts.end() && *it < last; ++it) {
        decimator.piece(begin, *it, x0, step);
        begin = *it;
    }
    decimator.piece(begin, last, x0, step);
    return out;
}

std::optional<std::pair<double, double>> TrendValueRange(const TrendPoints &points, double x0, double x1)
{
    const TrendPoints::Extremes e =
        points.extremes(points.lowerBound(x0), points.lowerBound(std::nextafter(x1, HUGE_VAL)));
    if (e.minIndex < 0)
        return std::nullopt;
    return std::pair{points.y(e.minIndex), points.y(e.maxIndex)};
}
