// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The time axis of the trend plot: grid lines at round local times with
// labels that say them, also in a zone half an hour off and across a
// change to summer time.
#include "TimeAxisTicks.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

namespace {

QDateTime Local(const QString &text, const QTimeZone &zone)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    time.setTimeZone(zone);
    return time;
}

} // namespace

class TestTimeAxis : public QObject
{
    Q_OBJECT

private slots:
    void ticksAtRoundLocalTimes_data();
    void ticksAtRoundLocalTimes();
    void noRangeNoTicks();
};

void TestTimeAxis::ticksAtRoundLocalTimes_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("from"); // local time of the zone
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("seconds") << QByteArray("UTC") << "2026-12-13T11:56:23.700" << "2026-12-13T11:56:30.000" << 6
                             << QStringList{"11:56:24", "11:56:26", "11:56:28", "11:56:30"};
    QTest::newRow("half hours") << QByteArray("Europe/Berlin") << "2026-12-13T10:10:00" << "2026-12-13T12:10:00" << 6
                                << QStringList{"10:30", "11:00", "11:30", "12:00"};
    QTest::newRow("hours, zone half an hour off") << QByteArray("Asia/Kolkata") << "2026-12-13T09:40:00"
                                                   << "2026-12-13T12:40:00" << 4
                                                   << QStringList{"10:00", "11:00", "12:00"};
    QTest::newRow("days begin at local midnight") << QByteArray("Europe/Berlin") << "2026-12-13T08:00:00"
                                                  << "2026-12-16T08:00:00" << 4
                                                  << QStringList{"2026-12-14", "2026-12-15", "2026-12-16"};
    // 02:00 is skipped: the ticks stay an hour apart and say the clock's time.
    QTest::newRow("change to summer time") << QByteArray("Europe/Berlin") << "2026-03-29T00:00:00"
                                           << "2026-03-29T06:00:00" << 6
                                           << QStringList{"00:00", "01:00", "03:00", "04:00", "05:00", "06:00"};
    QTest::newRow("parts of a second") << QByteArray("UTC") << "2026-12-13T11:56:23.100" << "2026-12-13T11:56:23.900"
                                       << 5
                                       << QStringList{"11:56:23.200", "11:56:23.400", "11:56:23.600", "11:56:23.800"};
    QTest::newRow("several days by the hour") << QByteArray("UTC") << "2026-12-13T22:00:00"
                                              << "2026-12-15T00:00:00" << 4
                                              << QStringList{"2026-12-14 00:00", "2026-12-14 12:00",
                                                             "2026-12-15 00:00"};
}

void TestTimeAxis::ticksAtRoundLocalTimes()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, maxTicks);
    QFETCH(QStringList, labels);
    const QTimeZone tz(zone);
    QVERIFY2(tz.isValid(), zone.constData());
    const double begin = double(Local(from, tz).toMSecsSinceEpoch());
    const double end = double(Local(to, tz).toMSecsSinceEpoch());

    const TimeAxisTicks ticks = MakeTimeAxisTicks(begin, end, maxTicks, tz);
    QCOMPARE(ticks.labels, labels);
    QCOMPARE(ticks.positions.size(), labels.size());
    for (qsizetype i = 0; i < ticks.positions.size(); ++i) {
        const double at = ticks.positions[i];
        QVERIFY(begin <= at && at <= end);
        if (i > 0)
            QCOMPARE(at - ticks.positions[i - 1], ticks.step);
        // The label says the clock time at the tick's place, and that time is round.
        const QDateTime clock = QDateTime::fromMSecsSinceEpoch(qint64(at), tz);
        QVERIFY2(clock.toString(Qt::ISODateWithMs).replace(QLatin1Char('T'), QLatin1Char(' ')).contains(labels[i]),
                 qPrintable(clock.toString(Qt::ISODateWithMs)));
        QCOMPARE(clock.time().msecsSinceStartOfDay() % qint64(std::min(ticks.step, 86'400'000.0)), 0);
    }
}

void TestTimeAxis::noRangeNoTicks()
{
    const QTimeZone utc(QByteArray("UTC"));
    QVERIFY(MakeTimeAxisTicks(1000, 1000, 6, utc).positions.isEmpty());
    QVERIFY(MakeTimeAxisTicks(2000, 1000, 6, utc).positions.isEmpty());
    QVERIFY(MakeTimeAxisTicks(0, qInf(), 6, utc).positions.isEmpty());
    QVERIFY(MakeTimeAxisTicks(0, 1000, 0, utc).positions.isEmpty());
}

QTEST_GUILESS_MAIN(TestTimeAxis)
#include "test_timeaxis.moc"
