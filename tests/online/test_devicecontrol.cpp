// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlPanelFixture.h"
#include "DeviceControl.h"

#include <QTest>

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

    ControlPanelFixture f;
    f.logic.cmdControl_Click(index);
    QCOMPARE(f.panel.written.size(), 1);
    QCOMPARE(f.panel.written.first().toLatin1(), bytes);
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

    ControlPanelFixture f;
    for (const int index : clicks)
        f.logic.cmdControl_Click(index);
    QCOMPARE(f.panel.enabledControls(), enabled);
}

void TestDeviceControl::resetEndsWithQuietOffAfterTimer()
{
    ControlPanelFixture f;
    f.panel.zero = QStringLiteral("T637 (+001.0 mm )");
    f.logic.cmdControl_Click(5);
    f.logic.cmdControl_Click(1);

    QCOMPARE(f.panel.written, QStringList({"FR0" + Lf + Cr, "GR" + Lf + Cr}));
    QVERIFY(f.panel.resetTimer);
    QVERIFY(!f.panel.devicePanelEnabled);
    QCOMPARE(f.panel.status, QStringLiteral("T648"));
    QCOMPARE(f.panel.zero, QStringLiteral("T637"));

    // TimerReset fires 2.5 s later.
    f.logic.TimerReset_Timer();
    QVERIFY(!f.panel.resetTimer);
    QVERIFY(f.panel.devicePanelEnabled);
    QCOMPARE(f.panel.written.last(), "FR0" + Lf + Cr);
    QCOMPARE(f.panel.events.last(), QStringLiteral("click:5"));
    QVERIFY(f.panel.isControlEnabled(2));
    QVERIFY(!f.panel.isControlEnabled(5));
    QVERIFY(f.panel.status.isEmpty());
}

void TestDeviceControl::requestValue_data()
{
    QTest::addColumn<bool>("quietOffEnabled");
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
    QFETCH(bool, quietOffEnabled);
    QFETCH(qint64, counterBefore);
    QFETCH(QStringList, written);
    QFETCH(QList<int>, waits);
    QFETCH(QString, line);

    ControlPanelFixture f;
    f.fakes.clock.advanceSeconds(-1);
    f.receive(4.5);
    f.fakes.clock.advanceSeconds(1);
    f.panel.setControlEnabled(5, quietOffEnabled);
    f.receiver.MeasurementCounter = counterBefore;
    // The instrument answers while the request waits.
    f.panel.onWait = [&f](int) { f.receive(12.3); };

    f.logic.cmdControl_Click(0);
    QCOMPARE(f.panel.written, written);
    QCOMPARE(f.panel.waits, waits);
    QCOMPARE(f.panel.list, QStringList{line});
    QCOMPARE(f.panel.counterPanel, QString::number(counterBefore + 1));
    QCOMPARE(f.receiver.MeasurementCounter, counterBefore + 1);
    QVERIFY(!f.receiver.ListSaved);
    QCOMPARE(f.panel.off, QStringLiteral("T632"));
}

// The receiver's working copy holds the framed telegram; the list gets the value.
void TestDeviceControl::requestListsShownValueNotTelegram()
{
    ControlPanelFixture f;
    f.panel.setControlEnabled(5, false);
    f.receive(12.3);
    QCOMPARE(f.receiver.WorkText, QStringLiteral("|dmm+0123|"));

    f.logic.cmdControl_Click(0);
    QCOMPARE(f.panel.list, QStringList{"00001 +012.3 mm   2026-03-08 16:06:09"});
}

void TestDeviceControl::wakeup()
{
    ControlPanelFixture f;
    f.logic.TimerWakup_Timer();
    QCOMPARE(f.panel.written, QStringList{"K070" + Nul + Lf + Cr});
    QCOMPARE(WakeupCommand(), DeviceCommand(10));
}

QTEST_GUILESS_MAIN(TestDeviceControl)
#include "test_devicecontrol.moc"
