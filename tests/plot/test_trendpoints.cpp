// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plot's points: extremes per range, decimation to pixel columns, gaps,
// and the feeds that keep the points equal to the list and the monitoring.
#include "ListTrendFeed.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "MonitoringTrendFeed.h"
#include "TrendDecimation.h"
#include "TrendPoints.h"
#include "ValueTextNumber.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

QList<double> DrawnValues(const DecimatedTrend &drawn)
{
    QList<double> values;
    for (const QList<QPointF> &piece : drawn.pieces)
        for (const QPointF &p : piece)
            values.append(p.y());
    return values;
}

LineToPoint OnlineReader()
{
    return [stamps = StampReader()](const QString &line) mutable {
        return OnlineLinePoint(line, ValueTextNumber::ForOnlineProtocol(TelegramProtocol::Protocol1, ",", "."),
                               stamps);
    };
}

QString Stamp(int second)
{
    return TimeStamp(QDateTime(QDate(2026, 3, 8), QTime(10, 0)).addSecs(second));
}

} // namespace

class TestTrendPoints : public QObject
{
    Q_OBJECT

private slots:
    void extremesOfAnyRange();
    void singleSpikeAmongAMillionStaysVisible();
    void eachColumnKeepsItsExtremes();
    void entriesWithoutNumberAreNeverDrawn();
    void gapSplitsTheLine();
    void removalKeepsTheGapBetweenItsNeighbours();
    void pointsFollowListAppendsAndDeletions();
    void monitoringSamplesLimitsAndGaps();
};

void TestTrendPoints::extremesOfAnyRange()
{
    TrendPoints points;
    QRandomGenerator random(7);
    QList<double> y;
    for (int i = 0; i < 5000; ++i) {
        y.append(random.bounded(1000.0) - 500);
        points.append(i, y.last());
    }
    points.remove(100, 140); // after a removal the blocks are built afresh
    y.remove(100, 41);
    for (int round = 0; round < 500; ++round) {
        const int first = int(random.bounded(quint32(y.size())));
        const int last = first + 1 + int(random.bounded(quint32(y.size() - first)));
        const TrendPoints::Extremes e = points.extremes(first, last);
        const auto [low, high] = std::minmax_element(y.begin() + first, y.begin() + last);
        QCOMPARE(points.y(e.minIndex), *low);
        QCOMPARE(points.y(e.maxIndex), *high);
    }
}

void TestTrendPoints::singleSpikeAmongAMillionStaysVisible()
{
    TrendPoints points;
    const int count = 1'000'000;
    for (int i = 0; i < count; ++i)
        points.append(i, i == 543'210 ? 1000.0 : i == 77'777 ? -900.0 : std::sin(i / 5000.0));
    const int columns = 800;
    const DecimatedTrend drawn = DecimateTrend(points, 0, count - 1, columns);
    const QList<double> values = DrawnValues(drawn);
    QVERIFY(values.contains(1000.0));
    QVERIFY(values.contains(-900.0));
    // Two points per column at most, whatever the number of values.
    QVERIFY(drawn.pointCount() <= 2 * columns + 2);
}

void TestTrendPoints::eachColumnKeepsItsExtremes()
{
    TrendPoints points;
    QRandomGenerator random(11);
    QList<double> y;
    for (int i = 0; i < 10'000; ++i) {
        y.append(random.bounded(100.0));
        points.append(i * 0.5, y.last());
    }
    const int columns = 37;
    const double x0 = 0;
    const double x1 = (y.size() - 1) * 0.5;
    const DecimatedTrend drawn = DecimateTrend(points, x0, x1, columns);
    const double step = (x1 - x0) / columns;
    for (int column = 0; column < columns; ++column) {
        double low = HUGE_VAL;
        double high = -HUGE_VAL;
        QList<double> inColumn;
        for (int i = 0; i < y.size(); ++i) {
            if (std::floor(points.x(i) / step) == column) {
                low = std::min(low, y[i]);
                high = std::max(high, y[i]);
            }
        }
        for (const QPointF &p : drawn.pieces.first())
            if (std::floor(p.x() / step) == column)
                inColumn.append(p.y());
        QVERIFY2(inColumn.contains(low) && inColumn.contains(high), qPrintable(QString::number(column)));
    }
}

void TestTrendPoints::entriesWithoutNumberAreNeverDrawn()
{
    TrendPoints points;
    for (int i = 0; i < 100; ++i)
        points.append(i, i % 3 == 0 ? NaN : double(i));
    const DecimatedTrend drawn = DecimateTrend(points, 0, 99, 10);
    for (double value : DrawnValues(drawn))
        QVERIFY(!std::isnan(value));
    QCOMPARE(*TrendValueRange(points, 0, 99), std::pair(1.0, 98.0));
}

void TestTrendPoints::gapSplitsTheLine()
{
    TrendPoints points;
    for (int i = 0; i < 10; ++i)
        points.append(i, 1);
    points.appendGap();
    for (int i = 20; i < 30; ++i)
        points.append(i, 2);
    const DecimatedTrend drawn = DecimateTrend(points, 0, 29, 500);
    QCOMPARE(drawn.pieces.size(), 2);
    QCOMPARE(drawn.pieces[0].last().x(), 9.0);
    QCOMPARE(drawn.pieces[1].first().x(), 20.0);
}

void TestTrendPoints::removalKeepsTheGapBetweenItsNeighbours()
{
    TrendPoints points;
    for (int i = 0; i < 5; ++i)
        points.append(i, i);
    points.appendGap();
    for (int i = 5; i < 10; ++i)
        points.append(i, i);
    points.remove(3, 6);
    QCOMPARE(points.count(), 6);
    QCOMPARE(points.pieceStarts(), std::vector<int>{3});
    QCOMPARE(DecimateTrend(points, 0, 9, 100).pieces.size(), 2);
}

void TestTrendPoints::pointsFollowListAppendsAndDeletions()
{
    MeasurementList list;
    ListTrendFeed feed(list, OnlineReader());
    QCOMPARE(feed.points().count(), 0);
    const QList<QString> values = {"+1.00 mm", "+2.00 mm", "TAVO READY", "+4.00 mm", "+5.00 mm"};
    for (int i = 0; i < values.size(); ++i)
        list.append(ListLine(i + 1, values[i], Stamp(i)));
    QCOMPARE(feed.points().count(), 5);
    QCOMPARE(feed.points().y(3), 4.0);
    QVERIFY(std::isnan(feed.points().y(2))); // the word stays in the list, not in the plot
    QCOMPARE(feed.unit(), QStringLiteral("mm"));

    QVERIFY(list.removeAt(1));
    QCOMPARE(feed.points().count(), 4);
    QCOMPARE(feed.points().y(0), 1.0);
    QCOMPARE(feed.points().y(2), 4.0);
    QCOMPARE(feed.points().x(2), double(QDateTime(QDate(2026, 3, 8), QTime(10, 0, 3)).toMSecsSinceEpoch()));
    QCOMPARE(DrawnValues(DecimateTrend(feed.points(), feed.points().x(0), feed.points().x(3), 100)),
             (QList<double>{1.0, 4.0, 5.0}));

    list.clear();
    QCOMPARE(feed.points().count(), 0);
}

void TestTrendPoints::monitoringSamplesLimitsAndGaps()
{
    MonitoringTrendFeed feed;
    QVERIFY(!feed.limits());
    feed.monitoringStarted({5, -5, 2.5, 2.5, 300});
    QVERIFY(feed.limits());
    feed.valueSampled(QStringLiteral("+001.0 mm "), Stamp(0));
    feed.valueSampled(QStringLiteral("+006.0 mm "), Stamp(1));
    feed.disturbanceBegan();
    feed.valueSampled(QStringLiteral("-007.5 mm "), Stamp(400));
    feed.valueSampled(QStringLiteral("garbage"), Stamp(401)); // no number: left out
    QCOMPARE(feed.points().count(), 3);
    QCOMPARE(feed.sampleText(2), Stamp(400) + QStringLiteral("  -007.5 mm"));

    const DecimatedTrend drawn =
        DecimateTrend(feed.points(), feed.points().x(0), feed.points().x(2), 300, TrendLimits{-5, 5});
    QCOMPARE(drawn.pieces.size(), 2); // no line across the disturbance
    QCOMPARE(drawn.alarms.size(), 2);
    QCOMPARE(drawn.alarms[0].y(), 6.0);
    QCOMPARE(drawn.alarms[1].y(), -7.5);

    feed.monitoringStopped();
    QVERIFY(!feed.limits());
}

QTEST_GUILESS_MAIN(TestTrendPoints)
#include "test_trendpoints.moc"
