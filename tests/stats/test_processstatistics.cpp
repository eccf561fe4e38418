// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlChart.h"
#include "Histogram.h"
#include "ProcessStatistics.h"
#include "StatisticsSnapshot.h"
#include "ValueTextNumber.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Values as the instruments' texts show them, with their decimals.
ProcessStatistics FromTexts(const QStringList &texts, int subgroupSize = 1, const Tolerance &tolerance = {})
{
    ProcessStatistics statistics;
    statistics.setSubgroupSize(subgroupSize);
    statistics.setTolerance(tolerance);
    const ValueTextNumber reader(QStringLiteral("."), QString());
    for (const QString &text : texts) {
        const std::optional<ValueNumber> number = reader.read(text);
        if (number)
            statistics.append(number->value, number->decimals);
    }
    return statistics;
}

QStringList Words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

Tolerance Limits(std::optional<double> lower, std::optional<double> upper)
{
    Tolerance tolerance;
    tolerance.lower = lower;
    tolerance.upper = upper;
    return tolerance;
}

// Agreement to the given number of significant digits.
bool Agrees(std::optional<double> actual, double expected, double digits = 12)
{
    if (!actual)
        return false;
    const double scale = expected == 0 ? 1 : std::abs(expected);
    return std::abs(*actual - expected) <= scale * std::pow(10.0, -digits);
}

#define QVERIFY_AGREES(actual, expected)                                                                               \
    QVERIFY2(Agrees(actual, expected),                                                                                 \
             qPrintable(QStringLiteral("%1 = %2, expected %3")                                                         \
                            .arg(QLatin1String(#actual))                                                               \
                            .arg((actual) ? QString::number(*(actual), 'g', 17) : QStringLiteral("nothing"))          \
                            .arg(expected, 0, 'g', 17)))

// A fixed set of 60 values with two decimals, as a gauge would give them.
QStringList SampleTexts()
{
    QStringList texts;
    for (int i = 0; i < 60; ++i)
        texts.append(QString::number(12.0 + 0.37 * std::sin(i * 1.7) + 0.01 * (i % 5), 'f', 2));
    return texts;
}

} // namespace

class TestProcessStatistics : public QObject
{
    Q_OBJECT

private slots:
    void certifiedDataSets_data();
    void certifiedDataSets();
    void handComputedSets_data();
    void handComputedSets();
    void outOfControlPoints_data();
    void outOfControlPoints();
    void oneSidedTolerance_data();
    void oneSidedTolerance();
    void tooFewValuesGiveNoFigure_data();
    void tooFewValuesGiveNoFigure();
    void equalValuesHaveNoIndex();
    void deletionsEqualAFreshStart_data();
    void deletionsEqualAFreshStart();
    void valuesNearTheEndOfTheDoubleRange();
    void subgroupSizeOutsideTheTableIsRefused();
    void medianAndQuartiles_data();
    void medianAndQuartiles();
    void countedOrderEqualsSorted();
    void histogramClassesFollowTheValuesSteps_data();
    void histogramClassesFollowTheValuesSteps();
};

// The NIST StRD univariate data sets NumAcc1 to NumAcc4 (files written out
// from their published construction, with the certified values): the mean
// and the standard deviation to at least 9 significant digits.
void TestProcessStatistics::certifiedDataSets_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("s");
    QTest::newRow("NumAcc1") << QStringLiteral("NumAcc1.txt") << 10000002.0 << 1.0;
    QTest::newRow("NumAcc2") << QStringLiteral("NumAcc2.txt") << 1.2 << 0.1;
    QTest::newRow("NumAcc3") << QStringLiteral("NumAcc3.txt") << 1000000.2 << 0.1;
    QTest::newRow("NumAcc4") << QStringLiteral("NumAcc4.txt") << 10000000.2 << 0.1;
}

void TestProcessStatistics::certifiedDataSets()
{
    QFETCH(QString, file);
    QFETCH(double, mean);
    QFETCH(double, s);
    QFile data(QStringLiteral(TAVO_STATS_DATA "/") + file);
    QVERIFY(data.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList texts;
    while (!data.atEnd()) {
        const QString line = QString::fromLatin1(data.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            texts.append(line);
    }
    const ProcessStatistics statistics = FromTexts(texts);
    const RunningFigures figures = statistics.figures();
    QCOMPARE(figures.n, qint64(texts.size()));
    QVERIFY2(Agrees(figures.mean, mean, 9), qPrintable(QString::number(*figures.mean, 'g', 17)));
    QVERIFY2(Agrees(figures.s, s, 9), qPrintable(QString::number(*figures.s, 'g', 17)));
}

// Figures worked out by hand (exact fractions, the tabled constants) for
// single values and for subgroups of 2, 5 and 10; a subgroup that is not
// full counts in the figures of all values but not in the chart.
void TestProcessStatistics::handComputedSets_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("subgroup");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // mean, s, sigma within, centre, ucl, lcl, r centre, r ucl, r lcl, cp, cpk, pp, ppk
    QTest::addColumn<QList<double>>("expected");

    // Moving ranges 0.2 0.3 0.2 0.2 0.5 0.2 0.1: mean 1.7 / 7.
    QTest::newRow("single values") << Words("10.0 10.2 9.9 10.1 10.3 9.8 10.0 10.1") << 1 << 9.5 << 10.5
                                   << QList<double>{10.05, 0.16035674514745463, 0.2152988855116515, 10.05,
                                                    10.695896656534956, 9.404103343465046, 0.24285714285714285,
                                                    0.7934142857142857, 0.0, 0.7741176470588235,
                                                    0.6967058823529401, 1.0393492741038726, 0.9354143466934839};
    // Five full pairs (ranges 0.2 0.2 0.5 0.1 0.2), the eleventh value alone.
    QTest::newRow("subgroups of 2") << Words("10.0 10.2 9.9 10.1 10.3 9.8 10.0 10.1 10.2 10.4 9.7") << 2 << 9.5 << 10.5
                                    << QList<double>{10.063636363636364, 0.21105794120443455, 0.2127659574468085, 10.1,
                                                     10.5512, 9.6488, 0.24, 0.78408, 0.0, 0.7833333333333333,
                                                     0.6836363636363625, 0.789672569132238, 0.6891687876063156};
    QTest::newRow("subgroups of 5")
        << Words("24.95 24.94 25.03 24.99 25.09 25.04 24.98 25.04 25.01 24.97 25.05 24.97 25.10 25.05 24.98 24.99 25.05")
        << 5 << 24.85 << 25.15
        << QList<double>{25.013529411764704, 0.04716211091418993, 0.050157638291774144, 25.012666666666668,
                         25.079983333333335, 24.94535, 0.11666666666666667, 0.24663333333333332, 0.0,
                         0.9968571428571334, 0.9069445378151275, 1.0601730717900444, 0.9645496182560512};
    // D3 is above 0 from subgroups of 7 on: the R chart has a lower limit.
    QTest::newRow("subgroups of 10") << Words("-3.3 -3.0 -3.3 -3.0 -3.0 -2.7 -3.0 -3.0 -2.7 -3.2 -2.8 -3.1 -3.2 -2.8 "
                                              "-2.9 -3.1 -2.7 -2.7 -3.1 -3.1 -3.0 -3.0 -3.2")
                                     << 10 << -3.6 << -2.4
                                     << QList<double>{-2.9956521739130433, 0.18944478895773592, 0.1786874593892138,
                                                      -2.985, -2.8156, -3.1544, 0.55, 0.97735, 0.12265000000000001,
                                                      1.1192727272727274, 1.1111620553359682, 1.0557165552050045,
                                                      1.0480664352397506};
}

void TestProcessStatistics::handComputedSets()
{
    QFETCH(QStringList, texts);
    QFETCH(int, subgroup);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(QList<double>, expected);
    const RunningFigures f = FromTexts(texts, subgroup, Limits(lower, upper)).figures();
    QCOMPARE(f.n, qint64(texts.size()));
    QCOMPARE(f.subgroups, subgroup == 1 ? qint64(texts.size() - 1) : qint64(texts.size() / subgroup));
    QVERIFY_AGREES(f.mean, expected[0]);
    QVERIFY_AGREES(f.s, expected[1]);
    QVERIFY_AGREES(f.sigmaWithin, expected[2]);
    QVERIFY_AGREES(f.centre, expected[3]);
    QVERIFY_AGREES(f.ucl, expected[4]);
    QVERIFY_AGREES(f.lcl, expected[5]);
    QVERIFY_AGREES(f.rCentre, expected[6]);
    QVERIFY_AGREES(f.rUcl, expected[7]);
    QVERIFY_AGREES(f.rLcl, expected[8]);
    QVERIFY_AGREES(f.cp, expected[9]);
    QVERIFY_AGREES(f.cpk, expected[10]);
    QVERIFY_AGREES(f.pp, expected[11]);
    QVERIFY_AGREES(f.ppk, expected[12]);
    QCOMPARE(f.outside, std::optional<qint64>(0));
}

// Points beyond a limit, ranges beyond theirs, and runs of 8 or more on one
// side of the centre line, by their 1-based position.
void TestProcessStatistics::outOfControlPoints_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("subgroup");
    QTest::addColumn<QList<qint64>>("positions");
    QTest::addColumn<QList<int>>("marks"); // of those positions

    // Values 9 to 17 above the centre (5.17); 7.5 beyond the UCL (6.76) with
    // a moving range beyond 1.95 into it and out of it.
    QTest::newRow("individuals")
        << Words("5.0 5.4 4.6 5.3 4.7 5.2 4.8 5.1 5.3 5.5 5.2 5.6 5.4 5.3 5.5 5.2 5.4 4.9 4.5 7.5 4.6 4.8 4.4 4.9") << 1
        << QList<qint64>{9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21}
        << QList<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 5, 4};
    // Subgroup 4 (9.0, 11.0) has a range beyond the R chart's limit; its mean is in.
    QTest::newRow("subgroups") << Words("10.0 10.1 10.2 9.9 10.0 10.1 9.0 11.0 10.0 10.1 9.9 10.0 10.1 10.0 9.9 10.0")
                               << 2 << QList<qint64>{4} << QList<int>{ControlChartData::RangeBeyond};
    // Seven in a row make no run; a value on the centre line (1) ends one.
    QTest::newRow("seven in a row") << Words("3 1.5 3 1.5 3 1.5 3 1 3 1.5 3 1.5 3 1.5 3 1 -1 0.5 -1 0.5 -1 0.5 -1 1 "
                                             "-1 0.5 -1 0.5 -1 0.5 -1")
                                    << 1 << QList<qint64>{} << QList<int>{};
}

void TestProcessStatistics::outOfControlPoints()
{
    QFETCH(QStringList, texts);
    QFETCH(int, subgroup);
    QFETCH(QList<qint64>, positions);
    QFETCH(QList<int>, marks);
    const StatisticsSnapshot snapshot = TakeSnapshot(FromTexts(texts, subgroup));
    QVERIFY(snapshot.chart.outOfControl.has_value());
    const std::vector<qint64> &found = *snapshot.chart.outOfControl;
    QCOMPARE(QList<qint64>(found.begin(), found.end()), positions);
    for (qsizetype i = 0; i < positions.size(); ++i)
        QCOMPARE(int(snapshot.chart.marks[size_t(positions[i] - 1)]), marks[i]);
}

// A one-sided tolerance gives the one-sided index only: Cpk and Ppk, no Cp and Pp.
void TestProcessStatistics::oneSidedTolerance_data()
{
    QTest::addColumn<std::optional<double>>("lower");
    QTest::addColumn<std::optional<double>>("upper");
    QTest::addColumn<double>("cpk");
    QTest::addColumn<double>("ppk");
    QTest::addColumn<qint64>("outside");
    // Mean 10.05, sigma within 0.2152988855116515, s 0.16035674514745463.
    QTest::newRow("upper only") << std::optional<double>() << std::optional<double>(10.5)
                                << (10.5 - 10.05) / (3 * 0.2152988855116515)
                                << (10.5 - 10.05) / (3 * 0.16035674514745463) << qint64(0);
    QTest::newRow("lower only") << std::optional<double>(9.9) << std::optional<double>()
                                << (10.05 - 9.9) / (3 * 0.2152988855116515)
                                << (10.05 - 9.9) / (3 * 0.16035674514745463) << qint64(1);
}

void TestProcessStatistics::oneSidedTolerance()
{
    QFETCH(std::optional<double>, lower);
    QFETCH(std::optional<double>, upper);
    QFETCH(double, cpk);
    QFETCH(double, ppk);
    QFETCH(qint64, outside);
    const RunningFigures f = FromTexts(Words("10.0 10.2 9.9 10.1 10.3 9.8 10.0 10.1"), 1, Limits(lower, upper)).figures();
    QVERIFY(!f.cp);
    QVERIFY(!f.pp);
    QVERIFY_AGREES(f.cpk, cpk);
    QVERIFY_AGREES(f.ppk, ppk);
    // A value on a limit is inside: 9.9 is, 9.8 is not.
    QCOMPARE(f.outside, std::optional<qint64>(outside));
    QVERIFY_AGREES(f.outsidePercent, 100.0 * double(outside) / 8);
}

// Nothing, never NaN, where there are too few values for a figure.
void TestProcessStatistics::tooFewValuesGiveNoFigure_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("subgroup");
    QTest::addColumn<bool>("hasMean");
    QTest::addColumn<bool>("hasS");
    QTest::addColumn<bool>("hasLimits");
    QTest::newRow("no value") << QStringList() << 1 << false << false << false;
    QTest::newRow("one value") << Words("4.2") << 1 << true << false << false;
    QTest::newRow("two values") << Words("4.2 4.4") << 1 << true << true << true;
    QTest::newRow("subgroup not full") << Words("4.2 4.4 4.1 4.3") << 5 << true << true << false;
    QTest::newRow("one full subgroup") << Words("4.2 4.4 4.1 4.3 4.0") << 5 << true << true << true;
}

void TestProcessStatistics::tooFewValuesGiveNoFigure()
{
    QFETCH(QStringList, texts);
    QFETCH(int, subgroup);
    QFETCH(bool, hasMean);
    QFETCH(bool, hasS);
    QFETCH(bool, hasLimits);
    const StatisticsSnapshot snapshot = TakeSnapshot(FromTexts(texts, subgroup, Limits(4.0, 4.6)));
    const RunningFigures &f = snapshot.figures;
    QCOMPARE(f.mean.has_value(), hasMean);
    QCOMPARE(f.minimum.has_value(), hasMean);
    QCOMPARE(snapshot.order.median.has_value(), hasMean);
    QCOMPARE(f.outside.has_value(), hasMean);
    QCOMPARE(f.s.has_value(), hasS);
    QCOMPARE(f.pp.has_value(), hasS);
    for (const auto &figure : {f.ucl, f.lcl, f.rCentre, f.rUcl, f.rLcl, f.sigmaWithin, f.cp, f.cpk})
        QCOMPARE(figure.has_value(), hasLimits);
    QCOMPARE(snapshot.chart.outOfControl.has_value(), hasLimits);
    for (const auto &figure : {f.mean, f.s, f.minimum, f.maximum, f.range, f.outsidePercent, f.sigmaWithin, f.cp,
                               f.cpk, f.pp, f.ppk, f.centre, f.ucl, f.lcl, f.rCentre, f.rUcl, f.rLcl})
        QVERIFY(!figure || std::isfinite(*figure));
    QCOMPARE(snapshot.histogram.total, qint64(texts.size()));
}

// Equal values have no spread: no index divides by it.
void TestProcessStatistics::equalValuesHaveNoIndex()
{
    const RunningFigures f = FromTexts(Words("7.5 7.5 7.5 7.5"), 1, Limits(7.0, 8.0)).figures();
    QCOMPARE(f.s, std::optional<double>(0.0));
    QCOMPARE(f.sigmaWithin, std::optional<double>(0.0));
    QVERIFY(!f.cp && !f.cpk && !f.pp && !f.ppk);
    QCOMPARE(f.range, std::optional<double>(0.0));
}

// After deleting values, every figure is the one of a fresh start with the
// values that are left, to the last bit.
void TestProcessStatistics::deletionsEqualAFreshStart_data()
{
    QTest::addColumn<int>("subgroup");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("the first value") << 1 << 0 << 0;
    QTest::newRow("one in the middle") << 1 << 17 << 17;
    QTest::newRow("the last value") << 1 << 59 << 59;
    QTest::newRow("a range, subgroups of 5") << 5 << 10 << 22;
    QTest::newRow("one, subgroups of 10") << 10 << 3 << 3;
    QTest::newRow("all") << 1 << 0 << 59;
}

void TestProcessStatistics::deletionsEqualAFreshStart()
{
    QFETCH(int, subgroup);
    QFETCH(int, first);
    QFETCH(int, last);
    const Tolerance tolerance = Limits(11.7, 12.3);
    QStringList texts = SampleTexts();
    ProcessStatistics kept = FromTexts(texts, subgroup, tolerance);
    kept.remove(first, last);
    texts.remove(first, last - first + 1);
    const ProcessStatistics fresh = FromTexts(texts, subgroup, tolerance);
    QCOMPARE(kept.count(), fresh.count());
    QVERIFY(kept.figures() == fresh.figures());
    const StatisticsSnapshot a = TakeSnapshot(kept);
    const StatisticsSnapshot b = TakeSnapshot(fresh);
    QCOMPARE(a.order.median, b.order.median);
    QCOMPARE(a.chart.outOfControl, b.chart.outOfControl);
    QCOMPARE(a.histogram.counts, b.histogram.counts);
}

// A damaged file may hold numbers no instrument measures: sums that overflow
// give no figure, never an infinity, and nothing breaks.
void TestProcessStatistics::valuesNearTheEndOfTheDoubleRange()
{
    const QString huge = QStringLiteral("17") + QString(307, QLatin1Char('0'));
    const StatisticsSnapshot snapshot =
        TakeSnapshot(FromTexts({huge, QStringLiteral("-") + huge, QStringLiteral("5.5"), huge}, 1, Limits(0, 10)));
    const RunningFigures &f = snapshot.figures;
    QCOMPARE(f.n, qint64(4));
    QCOMPARE(f.maximum, std::optional<double>(1.7e308));
    QVERIFY(!f.mean); // the difference of the first two is beyond the double range
    QCOMPARE(f.outside, std::optional<qint64>(3));
    for (const auto &figure : {f.mean, f.s, f.range, f.sigmaWithin, f.cp, f.cpk, f.pp, f.ppk, f.centre, f.ucl, f.lcl,
                               f.rCentre, f.rUcl, f.rLcl})
        QVERIFY(!figure || std::isfinite(*figure));
    QVERIFY(!snapshot.chart.outOfControl || snapshot.chart.outOfControl->size() <= 4);
    qint64 counted = 0;
    for (const qint64 c : snapshot.histogram.counts)
        counted += c;
    QVERIFY(counted == 0 || counted == 4);
}

void TestProcessStatistics::subgroupSizeOutsideTheTableIsRefused()
{
    ProcessStatistics statistics = FromTexts(SampleTexts(), 5);
    for (const int size : {0, -1, 11, 25})
        QVERIFY(!statistics.setSubgroupSize(size));
    QCOMPARE(statistics.subgroupSize(), 5);
    QVERIFY(statistics.setSubgroupSize(1));
    QCOMPARE(statistics.figures().subgroups, qint64(59));
}

// Median and quartiles between neighbours (the usual linear rule), whether
// the values are sorted or, on whole steps of their decimals, counted.
void TestProcessStatistics::medianAndQuartiles_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<double>("lowerQuartile");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("upperQuartile");
    QTest::newRow("odd") << Words("3 1 2") << 1.5 << 2.0 << 2.5;
    QTest::newRow("even") << Words("4 1 3 2") << 1.75 << 2.5 << 3.25;
    QTest::newRow("nine") << Words("9 8 7 6 5 4 3 2 1") << 3.0 << 5.0 << 7.0;
    QTest::newRow("decimals and ties") << Words("0.25 0.5 0.5 0.5 1.75 -2.0") << 0.3125 << 0.5 << 0.5;
    QTest::newRow("one value") << Words("4.2") << 4.2 << 4.2 << 4.2;
}

void TestProcessStatistics::medianAndQuartiles()
{
    QFETCH(QStringList, texts);
    QFETCH(double, lowerQuartile);
    QFETCH(double, median);
    QFETCH(double, upperQuartile);
    const ProcessStatistics statistics = FromTexts(texts);
    QVERIFY(statistics.onSteps());
    for (const OrderFigures &order : {ComputeOrderFigures(statistics), ComputeOrderFigures(statistics.values())}) {
        QCOMPARE(order.lowerQuartile, std::optional<double>(lowerQuartile));
        QCOMPARE(order.median, std::optional<double>(median));
        QCOMPARE(order.upperQuartile, std::optional<double>(upperQuartile));
    }
    QVERIFY(!ComputeOrderFigures(std::vector<double>()).median);
}

// Counting per step and sorting agree on many values with many ties.
void TestProcessStatistics::countedOrderEqualsSorted()
{
    ProcessStatistics statistics;
    std::vector<double> sorted;
    for (int i = 0; i < 20001; ++i) {
        const double x = std::round(100 * (25 + 3 * std::sin(i * 0.37) * std::cos(i * 0.011))) / 100;
        statistics.append(x, 2);
        sorted.push_back(x);
    }
    std::sort(sorted.begin(), sorted.end());
    const OrderFigures counted = ComputeOrderFigures(statistics);
    QCOMPARE(counted.median, std::optional<double>(sorted[10000]));
    QCOMPARE(counted.lowerQuartile, std::optional<double>(sorted[5000]));
    QCOMPARE(counted.upperQuartile, std::optional<double>(sorted[15000]));
    statistics.remove(0, 0);
    const OrderFigures afterRemoval = ComputeOrderFigures(statistics);
    const OrderFigures byValues = ComputeOrderFigures(statistics.values());
    QCOMPARE(afterRemoval.median, byValues.median);
    QCOMPARE(afterRemoval.lowerQuartile, byValues.lowerQuartile);
    QCOMPARE(afterRemoval.upperQuartile, byValues.upperQuartile);
}

// Classes are whole steps of the values' last digit wide, with edges halfway
// between two possible values; every value is counted once.
void TestProcessStatistics::histogramClassesFollowTheValuesSteps_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("decimals");
    QTest::newRow("10 values, 1 decimal") << 10 << 1;
    QTest::newRow("1000 values, 2 decimals") << 1000 << 2;
    QTest::newRow("100000 values, 3 decimals") << 100000 << 3;
}

void TestProcessStatistics::histogramClassesFollowTheValuesSteps()
{
    QFETCH(int, count);
    QFETCH(int, decimals);
    ProcessStatistics statistics;
    const double step = std::pow(10.0, -decimals);
    for (int i = 0; i < count; ++i) {
        // A bell of rounded values around 50.
        const double u = (i + 0.5) / count;
        const double x = 50 + 2 * std::tan(3.0 * (u - 0.5)) / std::tan(1.5);
        statistics.append(std::round(x / step) * step, decimals);
    }
    const StatisticsSnapshot snapshot = TakeSnapshot(statistics);
    const HistogramData &h = snapshot.histogram;
    QVERIFY(h.classCount() >= 2);
    QVERIFY(h.classCount() <= MostHistogramClasses + 1);
    const double steps = h.width / step;
    QVERIFY2(std::abs(steps - std::round(steps)) < 1e-6, qPrintable(QString::number(steps)));
    QVERIFY(std::abs(h.start - (*snapshot.figures.minimum - step / 2)) < step * 1e-6);
    qint64 sum = 0;
    for (const qint64 c : h.counts)
        sum += c;
    QCOMPARE(sum, qint64(count));
    QVERIFY(h.end() > *snapshot.figures.maximum);
}

QTEST_GUILESS_MAIN(TestProcessStatistics)
#include "test_processstatistics.moc"
