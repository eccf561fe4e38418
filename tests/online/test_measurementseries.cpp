// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleTiming.h"
#include "SessionFixture.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QString FR0 = QStringLiteral("FR0\n\r");
const QString Wakeup = QStringLiteral("K070") + QChar(0) + QStringLiteral("\n\r");
const QList<int> Design{0, 1, 3, 4, 5, 7, 9, 10, 11};

// The stamp of a list line as seconds since midnight.
int LineSeconds(const QString &line)
{
    return QTime::fromString(line.right(8), QStringLiteral("HH:mm:ss")).msecsSinceStartOfDay() / 1000;
}

// Seconds between consecutive list lines; across midnight counted on.
QList<int> Gaps(const QStringList &lines)
{
    QList<int> gaps;
    for (qsizetype i = 1; i < lines.size(); ++i)
        gaps << (LineSeconds(lines.at(i)) - LineSeconds(lines.at(i - 1)) + 86400) % 86400;
    return gaps;
}

} // namespace

class TestMeasurementSeries : public QObject
{
    Q_OBJECT

private slots:
    void startInterval_data();
    void startInterval();
    void stopRestoresButtons();
    void linesAtInterval();
    void gridOverAnHour_data();
    void gridOverAnHour();
    void noValueOnlyForARealPause();
    void silentDevice();
    void midnight_data();
    void midnight();
    void secondsSince_data();
    void secondsSince();
};

void TestMeasurementSeries::startInterval_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::addColumn<QString>("refusal"); // the message of a refusal

    QTest::newRow("comma, half to even down") << "2,5" << "2" << "";
    QTest::newRow("point") << "2.5" << "2" << "";
    QTest::newRow("half to even up") << "3,5" << "4" << "";
    QTest::newRow("one second") << "1" << "1" << "";
    QTest::newRow("unit after the number") << "10 s" << "10" << "";
    QTest::newRow("a day") << "86400" << "86400" << "";
    QTest::newRow("below one") << "0,4" << "" << "T644";
    QTest::newRow("half rounds to zero") << "0.5" << "" << "T644";
    QTest::newRow("negative") << "-3" << "" << "T644";
    QTest::newRow("not a number") << "abc" << "" << "T644";
    QTest::newRow("empty") << "" << "" << "T644";
    QTest::newRow("longer than a day") << "100000" << "" << "T811";
    QTest::newRow("a day and a half second, with a comma") << "86400,6" << "" << "T811";
    QTest::newRow("too many digits") << QString(400, QLatin1Char('9')) << "" << "T811";
}

void TestMeasurementSeries::startInterval()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);

    SessionFixture f;
    const SeriesAnswer answer = f.session.startSeries(text);

    if (shown.isEmpty()) {
        QVERIFY(!answer.started);
        QCOMPARE(f.ctx.Text(answer.refusalText), refusal);
        // The box shows the text as it was read: "," became ".".
        QCOMPARE(answer.intervalText, QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
        QCOMPARE(f.recorder.enabledControls(), Design);
        QVERIFY(f.written().isEmpty());
        QVERIFY(f.recorder.controls.panelSwitchEnabled);
        QVERIFY(f.recorder.controls.intervalEnabled);
        QVERIFY(f.recorder.status.isEmpty());
        return;
    }
    QVERIFY(answer.started);
    QCOMPARE(answer.intervalText, shown);
    QCOMPARE(f.written(), QStringList{FR0});
    // Only the stop can be given while a series runs (not even ON).
    QCOMPARE(f.recorder.enabledControls(), QList<int>({8, 11}));
    QVERIFY(!f.recorder.controls.panelSwitchEnabled);
    QVERIFY(!f.recorder.controls.intervalEnabled);
    QCOMPARE(f.recorder.status, QStringLiteral("T645"));
    QCOMPARE(f.recorder.statusColour, StatusColour::Green);
    QCOMPARE(f.recorder.valueColour, StatusColour::Green);
}

void TestMeasurementSeries::stopRestoresButtons()
{
    SessionFixture f;
    f.session.startSeries(QStringLiteral("10"));
    f.run(3, 1.0);
    f.session.stopSeries();

    // The instrument sends by itself now (the start took it out of rest):
    // "rest on" is offered, "rest off" is not; "active off" only once it is active.
    QCOMPARE(f.recorder.enabledControls(), QList<int>({0, 1, 2, 3, 4, 7, 9, 10, 11}));
    QVERIFY(f.recorder.controls.intervalEnabled);
    QVERIFY(f.recorder.controls.panelSwitchEnabled);
    QVERIFY(f.recorder.status.isEmpty());
    QCOMPARE(f.recorder.statusColour, StatusColour::Green);

    // Stopped: the ticks list nothing more.
    const qsizetype lines = f.recorder.list.size();
    f.run(30, 1.0);
    QCOMPARE(f.recorder.list.size(), lines);
}

void TestMeasurementSeries::linesAtInterval()
{
    SessionFixture f;
    f.receive(1.5);
    f.session.startSeries(QStringLiteral("5"));
    f.run(60, 1.5);

    QCOMPARE(f.recorder.list.size(), 12);
    QCOMPARE(f.recorder.list.first(), QStringLiteral("00001 +001.5 mm   2026-03-08 16:06:09"));
    for (const int gap : Gaps(f.recorder.list))
        QVERIFY2(gap == 5 || gap == 6, qPrintable(QString::number(gap)));
    QCOMPARE(f.recorder.counterPanel, QStringLiteral("12"));
    QVERIFY(!f.session.listSaved());
    QCOMPARE(f.recorder.status, QStringLiteral("T645"));
    QCOMPARE(f.recorder.statusColour, StatusColour::Green);
}

void TestMeasurementSeries::gridOverAnHour_data()
{
    QTest::addColumn<QString>("interval");
    QTest::newRow("2 s") << "2";
    QTest::newRow("3 s") << "3";
    QTest::newRow("7 s") << "7";
}

// Each sample is due on the grid of the start, not an interval after the
// tick that took the one before: 60/N values a minute, an hour long.
void TestMeasurementSeries::gridOverAnHour()
{
    QFETCH(QString, interval);
    SessionFixture f;
    f.receive(1.5);
    f.session.startSeries(interval);
    f.run(3600, 1.5);
    const qsizetype expected = 3600 / interval.toInt();
    QVERIFY2(std::abs(f.recorder.list.size() - expected) <= 1,
             qPrintable(QStringLiteral("%1 values, %2 due").arg(f.recorder.list.size()).arg(expected)));
}

// Values a second apart, each up to a quarter second early or late, never
// show the no-value status; a pause of three seconds does.
void TestMeasurementSeries::noValueOnlyForARealPause()
{
    SessionFixture f;
    f.receive(1.0);
    f.session.startSeries(QStringLiteral("5"));
    double firstAlarm = -1;
    f.runJittered(600, 3.5, [&](double time) {
        if (firstAlarm < 0 && f.recorder.statusColour == StatusColour::Red)
            firstAlarm = time;
    });
    QVERIFY2(firstAlarm > 600, qPrintable(QString::number(firstAlarm)));
    QVERIFY(f.recorder.status.startsWith(QStringLiteral("T646\r")));
}

void TestMeasurementSeries::silentDevice()
{
    SessionFixture f;
    f.receive(1.5);
    const QString lastStamp = QStringLiteral("2026-03-08 16:06:09");
    f.session.startSeries(QStringLiteral("5"));
    f.written();

    // Ticks until the wake-ups, noting when each went out.
    QList<double> wakeups;
    QStringList written;
    for (int i = 0; i < 4 * 130; ++i) {
        f.tick();
        written << f.written();
        if (written.size() > wakeups.size())
            wakeups << (i + 1) * 0.25;
        if (i == 8) {
            QCOMPARE(f.recorder.status, "T646\r" + lastStamp);
            QCOMPARE(f.recorder.statusColour, StatusColour::Red);
            QVERIFY(f.recorder.value.isEmpty());
        }
    }
    QCOMPARE(written, QStringList({Wakeup, Wakeup}));
    QVERIFY(wakeups.at(0) > 60 && wakeups.at(0) <= 60.5);
    QVERIFY(wakeups.at(1) - wakeups.at(0) > 55 && wakeups.at(1) - wakeups.at(0) <= 60);
    // Only the value shown at the start was listed; an empty display is skipped.
    QCOMPARE(f.recorder.list.size(), 1);

    f.run(1, 2.0);
    QCOMPARE(f.recorder.status, QStringLiteral("T645"));
    QCOMPARE(f.recorder.statusColour, StatusColour::Green);
    QCOMPARE(f.recorder.list.size(), 2);
}

void TestMeasurementSeries::midnight_data()
{
    QTest::addColumn<bool>("valuesGoOn");

    QTest::newRow("values go on across midnight") << true;
    QTest::newRow("device falls silent just before midnight") << false;
}

void TestMeasurementSeries::midnight()
{
    QFETCH(bool, valuesGoOn);

    SessionFixture f;
    f.setTime(QTime(23, 59, 40));
    f.receive(1.5);
    f.session.startSeries(QStringLiteral("5"));
    f.run(19.5, 1.5); // up to 23:59:59.5
    const qsizetype before = f.recorder.list.size();

    if (valuesGoOn) {
        f.run(40, 1.5);
        QCOMPARE(f.recorder.list.size(), before + 8);
        QVERIFY(f.recorder.list.last().endsWith(QStringLiteral("2026-03-09 00:00:35")));
        // The grid of the start goes on across midnight.
        for (const int gap : Gaps(f.recorder.list))
            QCOMPARE(gap, 5);
        QCOMPARE(f.recorder.status, QStringLiteral("T645"));
        return;
    }
    const QString lastStamp = QStringLiteral("2026-03-08 23:59:59");
    QStringList written = f.written();
    f.run(3); // 00:00:02.5
    QCOMPARE(f.recorder.status, "T646\r" + lastStamp);
    QCOMPARE(f.recorder.statusColour, StatusColour::Red);
    QVERIFY(f.recorder.value.isEmpty());
    // The sample due at midnight still found the last value; none came after it.
    QCOMPARE(f.recorder.list.size(), before + 1);
    QVERIFY(f.recorder.list.last().endsWith(QStringLiteral("2026-03-09 00:00:00")));
    written << f.written();
    QVERIFY(!written.contains(Wakeup));
    f.run(58);
    written << f.written();
    QCOMPARE(written.count(Wakeup), 1);
    QCOMPARE(f.recorder.list.size(), before + 1);
}

void TestMeasurementSeries::secondsSince_data()
{
    QTest::addColumn<double>("then");
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("seconds");

    QTest::newRow("same day") << 100.0 << 160.5 << 60.5;
    QTest::newRow("across midnight") << 86399.5 << 2.0 << 2.5;
    QTest::newRow("five minutes across midnight") << 86300.0 << 200.0 << 300.0;
    // A value's single-precision stamp may lie a hair after the clock's reading.
    QTest::newRow("stamp rounded ahead") << double(float(57969.1245)) << 57969.1245 << 0.0;
    QTest::newRow("clock set back an hour") << 10800.0 << 7200.0 << 0.0;
}

void TestMeasurementSeries::secondsSince()
{
    QFETCH(double, then);
    QFETCH(double, now);
    QFETCH(double, seconds);
    QCOMPARE(SecondsSince(then, now), seconds);
}

QTEST_GUILESS_MAIN(TestMeasurementSeries)
#include "test_measurementseries.moc"
