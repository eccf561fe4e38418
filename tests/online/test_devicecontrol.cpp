// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceCommand.h"
#include "SessionFixture.h"

#include <QTest>

Q_DECLARE_METATYPE(DeviceModes)

namespace {

const QString Lf = QStringLiteral("\n");
const QString Cr = QStringLiteral("\r");
const QString Nul = QString(QChar(0));

// The buttons enabled by the window design: all but 2, 6, 8 and 12.
const QList<int> Design{0, 1, 3, 4, 5, 7, 9, 10, 11};

} // namespace

class TestDeviceControl : public QObject
{
    Q_OBJECT

private slots:
    void commandBytes_data();
    void commandBytes();
    void toggles_data();
    void toggles();
    void resetEndsWithQuietOffAfterTimer();
    void requestValue_data();
    void requestValue();
    void requestListsShownValueNotTelegram();
    void wakeup();
    void controlStatesTable_data();
    void controlStatesTable();
};

void TestDeviceControl::commandBytes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("0 request value") << 0 << QByteArray("M\n\r");
    QTest::newRow("1 reset") << 1 << QByteArray("GR\n\r");
    QTest::newRow("2 quiet on") << 2 << QByteArray("FR1\n\r");
    QTest::newRow("3 active on") << 3 << QByteArray("FA1\n\r");
    QTest::newRow("4 off") << 4 << QByteArray("K0B0\0\n\r", 7);
    QTest::newRow("5 quiet off") << 5 << QByteArray("FR0\n\r");
    QTest::newRow("6 active off") << 6 << QByteArray("FA0\n\r");
    QTest::newRow("9 zero") << 9 << QByteArray("K130\0\n\r", 7);
    QTest::newRow("10 on") << 10 << QByteArray("K070\0\n\r", 7);
}

void TestDeviceControl::commandBytes()
{
    QFETCH(int, index);
    QFETCH(QByteArray, bytes);

    SessionFixture f;
    f.session.setAnswerWait([](int) {});
    f.session.command(DeviceCommand(index));
    const QStringList written = f.written();
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().toLatin1(), bytes);
}

void TestDeviceControl::toggles_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("enabled");

    QTest::newRow("quiet off enables quiet on") << QList<int>{5} << QList<int>{0, 1, 2, 3, 4, 7, 9, 10, 11};
    QTest::newRow("quiet on again") << QList<int>{5, 2} << Design;
    QTest::newRow("active on enables active off") << QList<int>{3} << QList<int>{0, 1, 4, 5, 6, 7, 9, 10, 11};
    QTest::newRow("active off again") << QList<int>{3, 6} << Design;
    QTest::newRow("reset after toggling") << QList<int>{5, 3, 1} << Design;
    QTest::newRow("off, zero and on change nothing") << QList<int>{4, 9, 10} << Design;
}

void TestDeviceControl::toggles()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, enabled);

    SessionFixture f;
    for (const int index : clicks)
        f.session.command(DeviceCommand(index));
    QCOMPARE(f.recorder.enabledControls(), enabled);
}

void TestDeviceControl::resetEndsWithQuietOffAfterTimer()
{
    SessionFixture f;
    // The instrument reports a zero offset: ZERO shows the reference.
    f.receive(1.0);
    f.receive(2.0);
    f.session.receive(QStringLiteral("Zdmm+0000\n\r"));
    QCOMPARE(f.recorder.zero(), QStringLiteral("T637 (+001.0 mm )"));
    f.session.command(DeviceCommand::QuietOff);
    f.session.command(DeviceCommand::Reset);

    QCOMPARE(f.written(), QStringList({"FR0" + Lf + Cr, "GR" + Lf + Cr}));
    QVERIFY(f.session.resetRunning());
    QVERIFY(!f.recorder.controls.panelEnabled);
    QCOMPARE(f.recorder.status, QStringLiteral("T648"));
    QCOMPARE(f.recorder.zero(), QStringLiteral("T637"));

    // TimerReset fires 2.5 s later.
    f.session.resetTimerFired();
    QVERIFY(!f.session.resetRunning());
    QVERIFY(f.recorder.controls.panelEnabled);
    QCOMPARE(f.written(), QStringList{"FR0" + Lf + Cr});
    QVERIFY(f.recorder.isEnabled(2));
    QVERIFY(!f.recorder.isEnabled(5));
    QVERIFY(f.recorder.status.isEmpty());
}

void TestDeviceControl::requestValue_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<qint64>("counterBefore");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QList<int>>("waits");
    QTest::addColumn<QString>("line");

    const QString answered = QStringLiteral("+012.3 mm   2026-03-08 16:06:09");
    const QString shown = QStringLiteral("+004.5 mm   2026-03-08 16:06:08");
    QTest::newRow("quiet mode: asks and waits for the answer")
        << true << qint64(0) << QStringList{"M" + Lf + Cr} << QList<int>{1000} << "00001 " + answered;
    QTest::newRow("sending by itself: lists the shown value")
        << false << qint64(0) << QStringList{} << QList<int>{} << "00001 " + shown;
    QTest::newRow("counter widens past 99 999")
        << false << qint64(99999) << QStringList{} << QList<int>{} << "100000 " + shown;
}

void TestDeviceControl::requestValue()
{
    QFETCH(bool, quiet);
    QFETCH(qint64, counterBefore);
    QFETCH(QStringList, written);
    QFETCH(QList<int>, waits);
    QFETCH(QString, line);

    SessionFixture f;
    // Values listed before by requests to an instrument that sends by itself.
    f.session.command(DeviceCommand::QuietOff);
    for (qint64 i = 0; i < counterBefore; ++i)
        f.session.command(DeviceCommand::RequestValue);
    f.recorder.list.clear();
    f.fakes.clock.advanceSeconds(-1);
    f.receive(4.5);
    f.fakes.clock.advanceSeconds(1);
    if (quiet)
        f.session.command(DeviceCommand::QuietOn);
    f.written();
    // The instrument answers while the request waits.
    QList<int> waited;
    f.session.setAnswerWait([&f, &waited](int milliseconds) {
        waited << milliseconds;
        f.receive(12.3);
    });

    f.session.command(DeviceCommand::RequestValue);
    QCOMPARE(f.written(), written);
    QCOMPARE(waited, waits);
    QCOMPARE(f.recorder.list, QStringList{line});
    QCOMPARE(f.recorder.counterPanel, QString::number(counterBefore + 1));
    QCOMPARE(f.session.counter(), counterBefore + 1);
    QVERIFY(!f.session.listSaved());
    QCOMPARE(f.recorder.controls.captionOf(DeviceCommand::Off), QStringLiteral("T632"));
}

// The receiver's working copy holds the framed telegram; the list gets the value.
void TestDeviceControl::requestListsShownValueNotTelegram()
{
    SessionFixture f;
    f.session.command(DeviceCommand::QuietOff);
    f.receive(12.3);
    QCOMPARE(f.session.receiver().WorkText, QStringLiteral("|dmm+0123|"));

    f.session.command(DeviceCommand::RequestValue);
    QCOMPARE(f.recorder.list, QStringList{"00001 +012.3 mm   2026-03-08 16:06:09"});
}

void TestDeviceControl::wakeup()
{
    SessionFixture f;
    f.session.wakeupTimerFired();
    QCOMPARE(f.written(), QStringList{"K070" + Nul + Lf + Cr});
    QCOMPARE(WakeupCommand(), DeviceCommandBytes(DeviceCommand::On));
}

void TestDeviceControl::controlStatesTable_data()
{
    QTest::addColumn<DeviceModes>("modes");
    QTest::addColumn<QList<int>>("enabled");
    QTest::addColumn<QList<bool>>("parts"); // panel, panel switch, interval, monitoring inputs

    const DeviceModes start;
    QTest::newRow("at rest, as the instrument starts") << start << Design << QList<bool>{true, true, true, true};
    DeviceModes sending = start;
    sending.quiet = false;
    QTest::newRow("sending by itself") << sending << QList<int>{0, 1, 2, 3, 4, 7, 9, 10, 11}
                                       << QList<bool>{true, true, true, true};
    DeviceModes active = sending;
    active.active = true;
    QTest::newRow("active") << active << QList<int>{0, 1, 2, 4, 6, 7, 9, 10, 11} << QList<bool>{true, true, true, true};
    DeviceModes resetting = start;
    resetting.resetting = true;
    QTest::newRow("resetting: the panel waits") << resetting << Design << QList<bool>{false, true, true, true};
    DeviceModes series = sending;
    series.seriesRunning = true;
    QTest::newRow("series: only its stop, not even ON") << series << QList<int>{8, 11}
                                                        << QList<bool>{true, false, false, true};
    DeviceModes monitoringPanel = sending;
    monitoringPanel.panel = ControlPanelChoice::Monitoring;
    QTest::newRow("monitoring panel: no device command")
        << monitoringPanel << QList<int>{7, 11} << QList<bool>{true, true, true, true};
    DeviceModes monitoring = monitoringPanel;
    monitoring.monitoringRunning = true;
    QTest::newRow("monitoring: only its stop") << monitoring << QList<int>{7, 12}
                                               << QList<bool>{true, false, true, false};
}

// What can be given in which mode, in one table: the panel draws it.
void TestDeviceControl::controlStatesTable()
{
    QFETCH(DeviceModes, modes);
    QFETCH(QList<int>, enabled);
    QFETCH(QList<bool>, parts);

    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.LangText[637] = QStringLiteral("ZERO");
    const ControlStates states = ControlStatesFor(modes, ctx, QStringLiteral("ZERO (+001.0 mm )"));
    QList<int> offered;
    for (int i = 0; i < DeviceCommandCount; ++i) {
        if (states.enabled[size_t(i)])
            offered << i;
    }
    QCOMPARE(offered, enabled);
    QCOMPARE((QList<bool>{states.panelEnabled, states.panelSwitchEnabled, states.intervalEnabled,
                          states.monitoringInputsEnabled}),
             parts);
    QCOMPARE(states.captionOf(DeviceCommand::Zero), QStringLiteral("ZERO (+001.0 mm )"));
}

QTEST_GUILESS_MAIN(TestDeviceControl)
#include "test_devicecontrol.moc"
