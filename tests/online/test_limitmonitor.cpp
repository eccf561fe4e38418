// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SessionFixture.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Stars = QString(49, QLatin1Char('*'));

// Monitoring with the design's limits, in a working folder of its own; the
// actions are programs of that folder.
struct MonitorFixture : SessionFixture
{
    MonitorFixture()
    {
        QDir::setCurrent(folder.path());
        inputs.limits = {QStringLiteral("20.1"), QStringLiteral("-20.2"), QStringLiteral("2.5"), QStringLiteral("2.5"),
                         QStringLiteral("300")};
        for (int i = 0; i < 5; ++i)
            inputs.actions[std::size_t(i)] = QStringLiteral("action%1 / arg%1").arg(i);
        inputs.logFile = QStringLiteral("Monitoring.csv");
    }

    MonitoringAnswer start() { return session.startMonitoring(inputs); }

    // The action indices the shell was asked to run, in order.
    QList<int> actionsRun() const
    {
        QList<int> result;
        for (const ShellCall &call : fakes.shell.calls)
            result << call.file.right(1).toInt();
        return result;
    }

    // The log texts after their "YYYY-MM-DD HH:MM:SS: " prefix; "" for an empty line.
    QStringList logTexts() const
    {
        const QString text = QString::fromLocal8Bit(ReadFile(QDir(folder.path()).filePath(logFile)));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        static const QRegularExpression prefix(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: "));
        for (QString &line : lines) {
            if (!line.isEmpty() && !line.contains(prefix))
                line = QStringLiteral("<no stamp> ") + line;
            line.remove(prefix);
        }
        return lines;
    }

    QTemporaryDir folder;
    MonitoringInputs inputs;
    // The log file the monitoring uses, as its start answered.
    QString logFile = QStringLiteral("Monitoring.csv");
};

} // namespace

class TestLimitMonitor : public QObject
{
    Q_OBJECT

private slots:
    void limitEvents();
    void refusedLimits_data();
    void refusedLimits();
    void logFileName_data();
    void logFileName();
    void stopLogsAndFreesInputs();
    void disturbanceOncePerOutage();
    void briefGapRestoresStatus();
    void noValueOnlyForARealPause();
    void stopLeavesNoAlarmColour();
    void midnight_data();
    void midnight();
    void unwritableLogKeepsMonitoring();
};

void TestLimitMonitor::limitEvents()
{
    MonitorFixture f;
    f.start();
    QCOMPARE(f.recorder.status, QStringLiteral("T660"));

    struct Step { double value; QList<int> actions; int state; };
    const QList<Step> steps{
        {20.1, {}, 0},         // equal to the upper limit: no alarm
        {20.2, {0}, 1},
        {18.0, {0}, 1},        // above 20.1 - 2.5
        {17.5, {0, 2}, 0},
        {-20.3, {0, 2, 1}, 2},
        {-17.6, {0, 2, 1, 2}, 0},
    };
    for (const Step &step : steps) {
        f.run(1.5, step.value);
        QCOMPARE(f.actionsRun(), step.actions);
        QCOMPARE(f.session.monitoringState(), step.state);
        if (step.value == 20.2) {
            QVERIFY(f.recorder.status.startsWith(QStringLiteral("T664\r2026-03-08 16:06:")));
            QCOMPARE(f.recorder.statusColour, StatusColour::Red);
            QCOMPARE(f.recorder.valueColour, StatusColour::Red);
        }
    }
    QCOMPARE(f.recorder.status, QStringLiteral("T660"));
    QCOMPARE(f.recorder.statusColour, StatusColour::Green);
    QCOMPARE(f.recorder.valueColour, StatusColour::Green);

    const ShellCall first = f.fakes.shell.calls.first();
    QCOMPARE(first.file, QDir(f.folder.path()).filePath(QStringLiteral("action0")));
    QCOMPARE(first.parameters, QStringLiteral("arg0"));
    QCOMPARE(first.workingDirectory, QStringLiteral("/opt/tavo"));

    QStringList logged = f.logTexts();
    logged.replaceInStrings(QRegularExpression(QStringLiteral("2026-03-08 16:06:\\d\\d")), QStringLiteral("<stamp>"));
    QCOMPARE(logged, QStringList({
                         "T650 " + Stars,
                         "T664 <stamp> (+020.2 mm )",
                         "T660",
                         "T666 <stamp> (-020.3 mm )",
                         "T660",
                     }));
}

void TestLimitMonitor::refusedLimits_data()
{
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QStringList>("shown"); // what the boxes show afterwards

    QTest::newRow("lower equals upper") << QStringList{"5", "5", "2.5", "2.5", "300"} << 1
                                        << QStringList{"5", "5", "2.5", "2.5", "300"};
    QTest::newRow("lower above upper") << QStringList{"-1", "1", "2.5", "2.5", "300"} << 1
                                       << QStringList{"-1", "1", "2.5", "2.5", "300"};
    QTest::newRow("upper tolerance 0") << QStringList{"20.1", "-20.2", "0", "2.5", "300"} << 2
                                       << QStringList{"20.1", "-20.2", "0", "2.5", "300"};
    QTest::newRow("lower tolerance 0,0") << QStringList{"20.1", "-20.2", "2.5", "0,0", "300"} << 3
                                         << QStringList{"20.1", "-20.2", "2.5", "0.0", "300"};
    QTest::newRow("disturbance time 0,5") << QStringList{"20,1", "-20,2", "2,5", "2,5", "0,5"} << 4
                                          << QStringList{"20.1", "-20.2", "2.5", "2.5", "0.5"};
    QTest::newRow("tolerance not a number") << QStringList{"20.1", "-20.2", "abc", "2.5", "300"} << 2
                                            << QStringList{"20.1", "-20.2", "abc", "2.5", "300"};
    QTest::newRow("upper limit not a number, not read as 0") << QStringList{"x", "-20.2", "2.5", "2.5", "300"} << 0
                                                             << QStringList{"x", "-20.2", "2.5", "2.5", "300"};
    QTest::newRow("empty disturbance time") << QStringList{"20.1", "-20.2", "2.5", "2.5", ""} << 4
                                            << QStringList{"20.1", "-20.2", "2.5", "2.5", ""};
}

void TestLimitMonitor::refusedLimits()
{
    QFETCH(QStringList, limits);
    QFETCH(int, focus);
    QFETCH(QStringList, shown);

    MonitorFixture f;
    for (int i = 0; i < 5; ++i)
        f.inputs.limits[std::size_t(i)] = limits.at(i);
    const MonitoringAnswer answer = f.start();

    QVERIFY(!answer.started);
    QCOMPARE(answer.wrongLimit, focus);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(answer.inputs.limits[std::size_t(i)], shown.at(i));
    QVERIFY(f.recorder.isEnabled(11));
    QVERIFY(!f.recorder.isEnabled(12));
    QVERIFY(f.recorder.controls.monitoringInputsEnabled);
    QVERIFY(f.recorder.controls.panelSwitchEnabled);
    QVERIFY(!QFile::exists(QStringLiteral("Monitoring.csv")));
}

void TestLimitMonitor::logFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("used");

    QTest::newRow("no extension gets .txt") << "Monitoring" << "Monitoring.txt";
    QTest::newRow("extension stays") << "Monitoring.csv" << "Monitoring.csv";
    QTest::newRow("dot only in the folder") << "logs.d/events" << "logs.d/events.txt";
}

void TestLimitMonitor::logFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, used);

    MonitorFixture f;
    QDir(f.folder.path()).mkdir(QStringLiteral("logs.d"));
    f.inputs.logFile = name;
    f.logFile = f.start().inputs.logFile;
    QCOMPARE(f.logFile, used);
    QCOMPARE(f.logTexts(), QStringList{"T650 " + Stars});
}

void TestLimitMonitor::stopLogsAndFreesInputs()
{
    MonitorFixture f;
    f.start();
    QCOMPARE(f.recorder.enabledControls(), QList<int>({0, 1, 3, 4, 5, 7, 9, 10, 12}));
    QVERIFY(!f.recorder.controls.monitoringInputsEnabled);
    QVERIFY(!f.recorder.controls.panelSwitchEnabled);
    f.run(3); // no values: the wake-up timer runs
    QVERIFY(f.session.wakeupRunning());

    f.session.stopMonitoring();
    QCOMPARE(f.recorder.enabledControls(), QList<int>({0, 1, 3, 4, 5, 7, 9, 10, 11}));
    QVERIFY(f.recorder.controls.monitoringInputsEnabled);
    QVERIFY(f.recorder.controls.panelSwitchEnabled);
    QVERIFY(f.recorder.status.isEmpty());
    QCOMPARE(f.recorder.statusColour, StatusColour::Green);
    QVERIFY(!f.session.wakeupRunning());
    // The stop line is followed by an empty line.
    QCOMPARE(f.logTexts(), QStringList({"T650 " + Stars, "T651 " + Stars, ""}));

    const qsizetype calls = f.fakes.shell.calls.size();
    f.run(400);
    QCOMPARE(f.fakes.shell.calls.size(), calls);
}

void TestLimitMonitor::disturbanceOncePerOutage()
{
    MonitorFixture f;
    f.start();
    f.run(2, 1.0);
    const QString lastStamp = QStringLiteral("2026-03-08 16:06:10");

    f.run(2);
    QCOMPARE(f.recorder.status, "T646\r" + lastStamp);
    QCOMPARE(f.recorder.statusColour, StatusColour::Red);
    QVERIFY(f.session.wakeupRunning());
    QVERIFY(f.actionsRun().isEmpty());

    f.run(297.5); // 299.75 s after the last value
    QVERIFY(f.actionsRun().isEmpty());
    f.run(0.5);
    QCOMPARE(f.actionsRun(), QList<int>{3});
    QCOMPARE(f.recorder.status, "T663\r" + lastStamp);
    QCOMPARE(f.recorder.statusColour, StatusColour::Red);
    QVERIFY(f.session.disturbanceActive());

    f.run(600);
    QCOMPARE(f.actionsRun(), QList<int>{3});

    f.run(1.5, 2.0);
    QCOMPARE(f.actionsRun(), QList<int>({3, 4}));
    QVERIFY(!f.session.disturbanceActive());
    QVERIFY(!f.session.wakeupRunning());
    QCOMPARE(f.recorder.status, QStringLiteral("T660"));
    QCOMPARE(f.recorder.statusColour, StatusColour::Green);
    QCOMPARE(f.logTexts(), QStringList({"T650 " + Stars, "T663" + lastStamp, "T668"}));
}

// A value late by a moment shows the no-value status, and the alarm comes back with the values.
void TestLimitMonitor::briefGapRestoresStatus()
{
    MonitorFixture f;
    f.start();
    f.run(1.5, 25.0);
    const QString alarm = f.recorder.status;
    QVERIFY(alarm.startsWith(QStringLiteral("T664\r")));

    f.run(2);
    QVERIFY(f.recorder.status.startsWith(QStringLiteral("T646\r")));
    f.run(0.5, 25.0);
    QCOMPARE(f.recorder.status, alarm);
    QCOMPARE(f.recorder.statusColour, StatusColour::Red);
    QCOMPARE(f.recorder.valueColour, StatusColour::Red);
    QCOMPARE(f.actionsRun(), QList<int>{0});
}

// Values a second apart, each up to a quarter second early or late: no
// no-value status and no wake-up in ten minutes; a pause of three seconds
// gives both.
void TestLimitMonitor::noValueOnlyForARealPause()
{
    MonitorFixture f;
    f.start();
    double firstAlarm = -1;
    f.runJittered(600, 3.5, [&](double time) {
        if (firstAlarm < 0 && (f.recorder.statusColour == StatusColour::Red || f.session.wakeupRunning()))
            firstAlarm = time;
    });
    QVERIFY2(firstAlarm > 600, qPrintable(QString::number(firstAlarm)));
    QVERIFY(f.recorder.status.startsWith(QStringLiteral("T646\r")));
    QVERIFY(f.session.wakeupRunning());
}

// An alarm ends with the monitoring: the value display and the status line
// are green again, also for the values after it.
void TestLimitMonitor::stopLeavesNoAlarmColour()
{
    MonitorFixture f;
    f.start();
    f.run(1.5, 25.0);
    QCOMPARE(f.recorder.valueColour, StatusColour::Red);
    f.session.stopMonitoring();
    QCOMPARE(f.recorder.valueColour, StatusColour::Green);
    QCOMPARE(f.recorder.statusColour, StatusColour::Green);
    f.run(2, 25.0);
    QCOMPARE(f.recorder.valueColour, StatusColour::Green);
    f.session.startSeries(QStringLiteral("1"));
    f.run(2, 25.0);
    QCOMPARE(f.recorder.valueColour, StatusColour::Green);
}

void TestLimitMonitor::midnight_data()
{
    QTest::addColumn<bool>("valuesGoOn");

    QTest::newRow("limit crossed after midnight") << true;
    QTest::newRow("device falls silent just before midnight") << false;
}

void TestLimitMonitor::midnight()
{
    QFETCH(bool, valuesGoOn);

    MonitorFixture f;
    f.setTime(QTime(23, 59, 50));
    f.start();
    f.run(9.5, 1.0); // up to 23:59:59.5

    if (valuesGoOn) {
        f.run(10, 1.0);
        f.run(2, 21.0);
        QCOMPARE(f.actionsRun(), QList<int>{0});
        QVERIFY(f.recorder.status.startsWith(QStringLiteral("T664\r2026-03-09 00:00:")));
        return;
    }
    const QString lastStamp = QStringLiteral("2026-03-08 23:59:59");
    f.run(2); // 00:00:01.5
    QCOMPARE(f.recorder.status, "T646\r" + lastStamp);
    f.run(297);
    QVERIFY(f.actionsRun().isEmpty());
    f.run(2);
    QCOMPARE(f.actionsRun(), QList<int>{3});
    QCOMPARE(f.logTexts().last(), "T663" + lastStamp);
}

void TestLimitMonitor::unwritableLogKeepsMonitoring()
{
    MonitorFixture f;
    f.inputs.logFile = QStringLiteral("missing-folder/Monitoring.csv");
    QVERIFY(f.start().started);
    QVERIFY(f.recorder.isEnabled(12));

    f.run(1.5, 30.0);
    f.run(1.5, 10.0);
    QCOMPARE(f.actionsRun(), QList<int>({0, 2}));
    QVERIFY(!QFile::exists(QStringLiteral("missing-folder/Monitoring.csv")));
}

QTEST_GUILESS_MAIN(TestLimitMonitor)
#include "test_limitmonitor.moc"
