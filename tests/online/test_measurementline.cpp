// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeSeams.h"
#include "MeasurementLine.h"

#include <QTest>

class TestMeasurementLine : public QObject
{
    Q_OBJECT

private slots:
    void listLine_data();
    void listLine();
    void timeStamp_data();
    void timeStamp();
    void timeStampFromClock();
};

void TestMeasurementLine::listLine_data()
{
    QTest::addColumn<qint64>("counter");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("expected");

    const QString stamp = QStringLiteral(" 2017-03-08 16:06:09");
    QTest::newRow("first value") << qint64(1) << "+12.34 mm" << "00001 +12.34 mm" + stamp;
    QTest::newRow("twelfth value") << qint64(12) << "A+    12,5 mm" << "00012 A+    12,5 mm" + stamp;
    QTest::newRow("last five-digit number") << qint64(99999) << "x" << "99999 x" + stamp;
    QTest::newRow("widens past 99 999") << qint64(100000) << "x" << "100000 x" + stamp;
    QTest::newRow("seven digits, never cut") << qint64(1234567) << "x" << "1234567 x" + stamp;
    QTest::newRow("empty value text") << qint64(3) << "" << "00003 " + stamp;
    QTest::newRow("zero") << qint64(0) << "v" << "00000 v" + stamp;
}

void TestMeasurementLine::listLine()
{
    QFETCH(qint64, counter);
    QFETCH(QString, valueText);
    QFETCH(QString, expected);
    QCOMPARE(ListLine(counter, valueText, QStringLiteral("2017-03-08 16:06:09")), expected);
}

void TestMeasurementLine::timeStamp_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("expected");

    QTest::newRow("afternoon") << QDateTime(QDate(2017, 3, 8), QTime(16, 6, 9)) << "2017-03-08 16:06:09";
    QTest::newRow("single digits padded") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)) << "2026-01-02 03:04:05";
    QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0)) << "2026-12-31 00:00:00";
    QTest::newRow("last second, milliseconds dropped")
        << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)) << "2026-12-31 23:59:59";
}

void TestMeasurementLine::timeStamp()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);
    QCOMPARE(TimeStamp(moment), expected);
}

void TestMeasurementLine::timeStampFromClock()
{
    SettableClock clock;
    QCOMPARE(TimeStamp(clock), QStringLiteral("2026-03-08 16:06:09"));
    clock.advanceSeconds(3600 * 8);
    QCOMPARE(TimeStamp(clock), QStringLiteral("2026-03-09 00:06:09"));
}

QTEST_GUILESS_MAIN(TestMeasurementLine)
#include "test_measurementline.moc"
