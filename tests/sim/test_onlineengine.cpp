// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineEngine.h"
#include "OnlineSimulatorHost.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSerialPort>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using sim::DeviceCommand;
using sim::OnlineEngine;
using sim::OnlineOptions;
using sim::OnlineProtocol;

namespace {

constexpr int WaitMs = 10000;

// Bytes of a literal, NUL included.
template <qsizetype N>
QByteArray Bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

const QByteArray Status = "LASEMP 0000000 L800 V2.13\n\r";
const QByteArray Ack = Bytes("\x02" "ACK" "\x03");

OnlineOptions Options(OnlineProtocol protocol, const QList<double> &values = {})
{
    OnlineOptions options;
    options.protocol = protocol;
    options.values = values;
    return options;
}

// The first protocol as its receiver takes it apart: the text between the
// first CR (plus the character after it) and the next CR, when that CR is at
// 1-based position 9 or later; the second CR stays for the next telegram.
QStringList ReceiveProtocol1(QByteArray &buffer)
{
    QStringList texts;
    for (;;) {
        const qsizetype p1 = buffer.indexOf('\r');
        const qsizetype p2 = p1 < 0 ? -1 : buffer.indexOf('\r', p1 + 1);
        if (p1 < 0 || p2 < 0 || p2 + 1 < 9)
            return texts;
        texts.append(QString::fromLatin1(buffer.mid(p1 + 2, p2 - p1 - 2)));
        buffer = buffer.mid(p2);
    }
}

QString SimulatorProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tavo-sim");
}

// Reads from the port until the collected bytes hold wanted (or the wait ends).
QByteArray ReadUntil(QSerialPort &port, const QByteArray &wanted, QByteArray collected = {})
{
    while (!collected.contains(wanted) && (port.bytesAvailable() > 0 || port.waitForReadyRead(WaitMs)))
        collected += port.readAll();
    return collected;
}

} // namespace

class TestOnlineEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framing_data();
    void framing();
    void protocol1ReceiverGetsEveryValueOnArrival();
    void countEndsTheTimedValues();
    void recognisesAcknowledgements_data();
    void recognisesAcknowledgements();
    void requireAckWaitsForTheAck();
    void newLineAfterAReplugStartsAfresh();
    void answersDeviceCommands_data();
    void answersDeviceCommands();
    void recordsTheCommands();
    void timedValuesFollowTheDeviceState_data();
    void timedValuesFollowTheDeviceState();
    void statusReplyCarriesTheVersion();
    void pseudoTerminalProtocol3();
    void pseudoTerminalProtocol2();
    void sendsOnlyWhileThePortIsOpen();
    void keepsSendingOnAnExistingDevice();
    void textLines_data();
    void textLines();
    void textPresets_data();
    void textPresets();
    void answersTextRequests();
    void programServesTheDevicePathItPrints();
    void programServesTextLines();
    void programRejectsMalformedOptions_data();
    void programRejectsMalformedOptions();
    void programHelpNamesEveryOption();
};

void TestOnlineEngine::framing_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("sends");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("protocol 1 opens with CR LF once") << 1 << QList<double>{12.34, -1.5} << 2
                                                      << QByteArray("\r\n+0012.34mm\r\n-0001.50mm\r\n");
    QTest::newRow("protocol 1 wide value") << 1 << QList<double>{12345.6} << 1 << QByteArray("\r\n+12345.60mm\r\n");
    QTest::newRow("protocol 1 values cycle") << 1 << QList<double>{1, 2} << 3
                                             << QByteArray("\r\n+0001.00mm\r\n+0002.00mm\r\n+0001.00mm\r\n");
    QTest::newRow("protocol 1 default sine") << 1 << QList<double>{} << 2
                                             << QByteArray("\r\n+0000.00mm\r\n+0001.96mm\r\n");
    QTest::newRow("protocol 2 tenths") << 2 << QList<double>{12.34, -0.46, 0} << 3
                                       << QByteArray("dmm+0123\n\rdmm-0005\n\rdmm+0000\n\r");
    QTest::newRow("protocol 2 clamps") << 2 << QList<double>{1234.5, -2000} << 2
                                       << QByteArray("dmm+9999\n\rdmm-9999\n\r");
    QTest::newRow("protocol 3") << 3 << QList<double>{12.34, -7} << 2
                                << QByteArray("\x02" "A+0012.34mm\r\x02" "A-0007.00mm\r");
    QTest::newRow("text lines") << int(OnlineProtocol::Text) << QList<double>{12.345, -0.5, -0.0004} << 3
                                << QByteArray("+12.345 mm\r\n-0.500 mm\r\n+0.000 mm\r\n");
}

void TestOnlineEngine::framing()
{
    QFETCH(int, protocol);
    QFETCH(QList<double>, values);
    QFETCH(int, sends);
    QFETCH(QByteArray, bytes);

    OnlineEngine engine(Options(OnlineProtocol(protocol), values));
    QByteArray line;
    for (int i = 0; i < sends; ++i)
        line += engine.nextTimedValue();
    QCOMPARE(line, bytes);
    QCOMPARE(engine.timedValuesSent(), sends);
}

void TestOnlineEngine::protocol1ReceiverGetsEveryValueOnArrival()
{
    OnlineEngine engine(Options(OnlineProtocol::One, {12.34, 0, -3.5}));
    QByteArray buffer;
    const QStringList expected = {QStringLiteral("+0012.34mm"), QStringLiteral("+0000.00mm"),
                                  QStringLiteral("-0003.50mm")};
    for (int i = 0; i < 6; ++i) {
        buffer += engine.nextTimedValue();
        QCOMPARE(ReceiveProtocol1(buffer), QStringList{expected.at(i % 3)});
        QCOMPARE(buffer, QByteArray("\r\n")); // the CR that opens the next telegram
    }
}

void TestOnlineEngine::countEndsTheTimedValues()
{
    OnlineOptions options = Options(OnlineProtocol::One, {5});
    options.count = 2;
    OnlineEngine engine(options);
    QVERIFY(!engine.nextTimedValue().isEmpty());
    QVERIFY(!engine.nextTimedValue().isEmpty());
    QVERIFY(!engine.timedValueDue());
    QCOMPARE(engine.nextTimedValue(), QByteArray());
    QCOMPARE(engine.timedValuesSent(), 2);
}

void TestOnlineEngine::recognisesAcknowledgements_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("acks");

    QTest::newRow("whole") << QByteArrayList{Ack} << 1;
    QTest::newRow("byte by byte") << QByteArrayList{"\x02", "A", "C", "K", "\x03"} << 1;
    QTest::newRow("two and three") << QByteArrayList{"\x02" "A", "CK\x03"} << 1;
    QTest::newRow("two in one write") << QByteArrayList{Ack + Ack} << 2;
    QTest::newRow("noise around") << QByteArrayList{"xx\x02" "AC", "K\x03yy"} << 1;
    QTest::newRow("restarted by STX") << QByteArrayList{"\x02" "AC", "\x02" "ACK\x03"} << 1;
    QTest::newRow("wrong letter") << QByteArrayList{"\x02" "ACX\x03"} << 0;
    QTest::newRow("without ETX") << QByteArrayList{"\x02" "ACK", "\r"} << 0;
}

void TestOnlineEngine::recognisesAcknowledgements()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, acks);

    OnlineEngine engine(Options(OnlineProtocol::Three));
    int reported = 0;
    for (const QByteArray &piece : pieces) {
        const sim::OnlineReceipt receipt = engine.receive(piece);
        QCOMPARE(receipt.reply, QByteArray());
        reported += receipt.acks;
    }
    QCOMPARE(reported, acks);
    QCOMPARE(engine.ackCount(), acks);
    QCOMPARE(engine.receivedLog(), pieces.join());
}

void TestOnlineEngine::requireAckWaitsForTheAck()
{
    OnlineOptions options = Options(OnlineProtocol::Three, {1});
    options.requireAck = true;
    OnlineEngine engine(options);
    QVERIFY(!engine.nextTimedValue().isEmpty());
    QVERIFY(engine.awaitingAck());
    QCOMPARE(engine.nextTimedValue(), QByteArray());
    engine.receive(Bytes("\x02" "AC"));
    QVERIFY(!engine.timedValueDue());
    engine.receive(Bytes("K\x03"));
    QVERIFY(engine.timedValueDue());
    QCOMPARE(engine.nextTimedValue(), QByteArray("\x02" "A+0001.00mm\r"));

    OnlineEngine relaxed(Options(OnlineProtocol::Three, {1}));
    relaxed.nextTimedValue();
    QVERIFY(relaxed.timedValueDue());
}

// Plugged in again, the instrument goes on with its next value on a line
// that starts as a new one; what the old line cut off is forgotten.
void TestOnlineEngine::newLineAfterAReplugStartsAfresh()
{
    OnlineEngine first(Options(OnlineProtocol::One, {1, 2}));
    QCOMPARE(first.nextTimedValue(), QByteArray("\r\n+0001.00mm\r\n"));
    first.startLine();
    QCOMPARE(first.nextTimedValue(), QByteArray("\r\n+0002.00mm\r\n"));

    OnlineOptions options = Options(OnlineProtocol::Three, {1, 2});
    options.requireAck = true;
    OnlineEngine third(options);
    third.nextTimedValue();
    third.receive(Bytes("\x02" "AC")); // the ACK cut by the pulled cable
    third.startLine();
    QVERIFY(third.timedValueDue());
    third.receive(Bytes("K\x03"));
    QCOMPARE(third.ackCount(), 0);
    QCOMPARE(third.nextTimedValue(), QByteArray("\x02" "A+0002.00mm\r"));
}

void TestOnlineEngine::answersDeviceCommands_data()
{
    QTest::addColumn<QByteArrayList>("writes");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("M value request") << QByteArrayList{"M\n\r"} << QByteArray("dmm+0123\n\r");
    QTest::newRow("GR reset") << QByteArrayList{"GR\n\r"} << "GR\n\r" + Status;
    QTest::newRow("FR1 rest on") << QByteArrayList{"FR1\n\r"} << QByteArray("FR1\n\r");
    QTest::newRow("FR0 rest off") << QByteArrayList{"FR0\n\r"} << QByteArray("FR0\n\r");
    QTest::newRow("FA1 active on") << QByteArrayList{"FA1\n\r"} << QByteArray("FA1\n\r");
    QTest::newRow("FA0 active off") << QByteArrayList{"FA0\n\r"} << QByteArray("FA0\n\r");
    QTest::newRow("K0B0 off") << QByteArrayList{Bytes("K0B0\0\n\r")} << QByteArray("K0B0\n\r");
    QTest::newRow("K130 zero") << QByteArrayList{Bytes("K130\0\n\r")} << QByteArray("K130\n\r");
    QTest::newRow("K070 on") << QByteArrayList{Bytes("K070\0\n\r")} << Status;
    QTest::newRow("split command") << QByteArrayList{"F", "R", "1\n", "\r"} << QByteArray("FR1\n\r");
    QTest::newRow("two in one write") << QByteArrayList{"FA1\n\rM\n\r"} << QByteArray("FA1\n\rdmm+0123\n\r");
    QTest::newRow("value after zero") << QByteArrayList{Bytes("K130\0\n\r"), "M\n\r"}
                                      << QByteArray("K130\n\rZ dmm+0123\n\r");
    QTest::newRow("reset ends the zero offset")
        << QByteArrayList{Bytes("K130\0\n\r"), "GR\n\r", "M\n\r"} << "K130\n\rGR\n\r" + Status + "dmm+0123\n\r";
    QTest::newRow("off hears only K070")
        << QByteArrayList{Bytes("K0B0\0\n\r"), "M\n\r", "GR\n\r", Bytes("K070\0\n\r"), "M\n\r"}
        << "K0B0\n\r" + Status + "dmm+0123\n\r";
    QTest::newRow("unknown command") << QByteArrayList{"XY\n\r"} << QByteArray();
}

void TestOnlineEngine::answersDeviceCommands()
{
    QFETCH(QByteArrayList, writes);
    QFETCH(QByteArray, reply);

    OnlineEngine engine(Options(OnlineProtocol::Two, {12.34}));
    QByteArray replies;
    for (const QByteArray &write : writes)
        replies += engine.receive(write).reply;
    QCOMPARE(replies, reply);
    QCOMPARE(engine.receivedLog(), writes.join());
}

void TestOnlineEngine::recordsTheCommands()
{
    OnlineEngine engine(Options(OnlineProtocol::Two, {1}));
    engine.receive(Bytes("GR\n\rK130\0\n\rXY\n\r"));
    const QList<sim::RecognisedCommand> expected = {
        {"GR", DeviceCommand::Reset, "GR\n\r" + Status},
        {"K130", DeviceCommand::Zero, "K130\n\r"},
        {"XY", DeviceCommand::Unknown, {}},
    };
    QCOMPARE(engine.commands(), expected);
    QVERIFY(engine.zeroActive());
    QVERIFY(engine.resting());
    engine.clearRecords();
    QVERIFY(engine.commands().isEmpty());
    QVERIFY(engine.receivedLog().isEmpty());
}

void TestOnlineEngine::timedValuesFollowTheDeviceState_data()
{
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<bool>("due");

    QTest::newRow("at start") << QByteArray() << true;
    QTest::newRow("rest on") << QByteArray("FR1\n\r") << false;
    QTest::newRow("rest on, rest off") << QByteArray("FR1\n\rFR0\n\r") << true;
    QTest::newRow("reset") << QByteArray("GR\n\r") << false;
    QTest::newRow("reset, rest off") << QByteArray("GR\n\rFR0\n\r") << true;
    QTest::newRow("off") << Bytes("K0B0\0\n\r") << false;
    QTest::newRow("off, on") << Bytes("K0B0\0\n\rK070\0\n\r") << true;
    QTest::newRow("active on") << QByteArray("FA1\n\r") << true;
}

void TestOnlineEngine::timedValuesFollowTheDeviceState()
{
    QFETCH(QByteArray, commands);
    QFETCH(bool, due);

    OnlineEngine engine(Options(OnlineProtocol::Two, {-3}));
    engine.receive(commands);
    QCOMPARE(engine.timedValueDue(), due);
    QCOMPARE(engine.nextTimedValue(), due ? QByteArray("dmm-0030\n\r") : QByteArray());
}

void TestOnlineEngine::statusReplyCarriesTheVersion()
{
    const QByteArray status = OnlineOptions().status;
    QVERIFY(status.startsWith("LASEMP"));
    QVERIFY(status.size() >= 23);
    QVERIFY(status.mid(status.indexOf(" V") + 1).startsWith("V2.13"));
}

void TestOnlineEngine::pseudoTerminalProtocol3()
{
    sim::OnlineSimulatorOptions options;
    options.engine = Options(OnlineProtocol::Three, {1.5, -2.25});
    options.engine.intervalMs = 20;
    sim::OnlineSimulatorHost host(options);
    QVERIFY2(host.start(), qPrintable(host.errorString()));

    QSerialPort port(host.devicePath());
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    const QByteArray telegrams = Bytes("\x02" "A+0001.50mm\r\x02" "A-0002.25mm\r\x02" "A+0001.50mm\r");
    const QByteArray line = ReadUntil(port, telegrams);
    QVERIFY2(line.contains(telegrams), line.constData());

    port.write(Ack.left(2));
    QVERIFY(port.waitForBytesWritten(WaitMs));
    port.write(Ack.mid(2));
    QVERIFY(port.waitForBytesWritten(WaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(host.ackCount(), 1, WaitMs);
    QCOMPARE(host.ackTimesUs().size(), 1);
    QCOMPARE(host.receivedLog(), Ack);
    QVERIFY(host.valuesSent() >= 3);
    port.close();
    host.stop();
}

void TestOnlineEngine::pseudoTerminalProtocol2()
{
    sim::OnlineSimulatorOptions options;
    options.engine = Options(OnlineProtocol::Two, {12.34});
    options.engine.intervalMs = 20;
    sim::OnlineSimulatorHost host(options);
    QVERIFY2(host.start(), qPrintable(host.errorString()));

    QSerialPort port(host.devicePath());
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    QByteArray line = ReadUntil(port, "dmm+0123\n\rdmm+0123\n\r");
    QVERIFY2(line.contains("dmm+0123\n\rdmm+0123\n\r"), line.constData());

    port.write(Bytes("K130\0\n\rGR\n\r"));
    QVERIFY(port.waitForBytesWritten(WaitMs));
    line = ReadUntil(port, Status);
    QVERIFY2(line.contains("K130\n\r"), line.constData());
    QVERIFY2(line.endsWith("GR\n\r" + Status), line.constData());
    const QList<sim::RecognisedCommand> commands = host.commands();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands.at(0).kind, DeviceCommand::Zero);
    QCOMPARE(commands.at(1).kind, DeviceCommand::Reset);
    QCOMPARE(host.receivedLog(), Bytes("K130\0\n\rGR\n\r"));
    port.close();
    host.stop();
}

void TestOnlineEngine::sendsOnlyWhileThePortIsOpen()
{
    sim::OnlineSimulatorOptions options;
    options.engine = Options(OnlineProtocol::Three, {1, 2, 3});
    options.engine.intervalMs = 20;
    sim::OnlineSimulatorHost host(options);
    QVERIFY2(host.start(), qPrintable(host.errorString()));
    const auto telegram = [](int value) { return "\x02" "A+000" + QByteArray::number(value) + ".00mm\r"; };

    // No one has the port open: nothing is sent, so nothing piles up.
    QTest::qWait(300);
    QCOMPARE(host.timedValuesSent(), 0);

    QSerialPort port(host.devicePath());
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    QByteArray line = ReadUntil(port, telegram(1) + telegram(2));
    QVERIFY2(line.startsWith(telegram(1) + telegram(2)), line.constData());
    port.close();
    // A tick already under way as the port closes may still count; once the
    // simulator has seen the hang-up the count stands still.
    int sent = host.timedValuesSent();
    for (int look = 0; look < 30; ++look) {
        QTest::qWait(100);
        const int now = host.timedValuesSent();
        if (now == sent)
            break;
        sent = now;
    }
    QTest::qWait(300);
    QCOMPARE(host.timedValuesSent(), sent);

    // Opened again: the value of that moment comes first, none left from before.
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    line = ReadUntil(port, telegram(sent % 3 + 1));
    QVERIFY2(line.startsWith(telegram(sent % 3 + 1)), line.constData());
    port.close();
    host.stop();
}

void TestOnlineEngine::keepsSendingOnAnExistingDevice()
{
    // A pseudo-terminal made here stands in for a serial device with a cable
    // that cannot tell whether anyone listens; the test reads its master side.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    sim::OnlineSimulatorOptions options;
    options.engine = Options(OnlineProtocol::Three, {4});
    options.engine.intervalMs = 20;
    options.portPath = QString::fromLocal8Bit(ptsname(master));
    sim::OnlineSimulatorHost host(options);
    QVERIFY2(host.start(), qPrintable(host.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(host.timedValuesSent() >= 3, WaitMs);
    QByteArray line;
    char buffer[256];
    for (ssize_t count = 0; line.size() < 13 && (count = ::read(master, buffer, sizeof buffer)) > 0;)
        line.append(buffer, count);
    QVERIFY2(line.startsWith("\x02" "A+0004.00mm\r"), line.constData());
    host.stop();
}

void TestOnlineEngine::textLines_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("point") << QByteArray("{value}") << 12.345 << 3 << QByteArray("+12.345");
    QTest::newRow("comma") << QByteArray("A;{value,};mm") << -12.5 << 2 << QByteArray("A;-12,50;mm");
    QTest::newRow("padded after the sign") << QByteArray("ST,GS,{value:9} g") << -0.02 << 3 << QByteArray("ST,GS,-   0.020 g");
    QTest::newRow("wider than the padding") << QByteArray("{value:3}") << 1234.5 << 1 << QByteArray("+1234.5");
    QTest::newRow("no decimals") << QByteArray("{value}") << 7.6 << 0 << QByteArray("+8");
    QTest::newRow("rounded to zero has no minus") << QByteArray("{value}") << -0.0004 << 3 << QByteArray("+0.000");
    QTest::newRow("twice") << QByteArray("{value}/{value,}") << 1.5 << 1 << QByteArray("+1.5/+1,5");
    QTest::newRow("no placeholder") << QByteArray("READY") << 1.0 << 1 << QByteArray("READY");
}

void TestOnlineEngine::textLines()
{
    QFETCH(QByteArray, pattern);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QByteArray, line);
    QCOMPARE(OnlineEngine::textLine(pattern, value, decimals), line);
}

void TestOnlineEngine::textPresets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("line"); // of 12.345; empty: no preset

    QTest::newRow("number") << "number" << QByteArray("+12.345");
    QTest::newRow("number and unit") << "number-unit" << QByteArray("+12.345 mm");
    QTest::newRow("balance") << "Balance" << QByteArray("ST,GS,+  12.345 g");
    QTest::newRow("comma field") << "comma-field:3" << QByteArray("F1,F2,+12.345 mm,OK");
    QTest::newRow("semicolon field 1") << "semicolon-field" << QByteArray("+12,345 mm;OK");
    QTest::newRow("field 0") << "comma-field:0" << QByteArray();
    QTest::newRow("field of no field preset") << "balance:2" << QByteArray();
    QTest::newRow("unknown") << "scale" << QByteArray();
}

void TestOnlineEngine::textPresets()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, line);
    const auto pattern = OnlineEngine::textPresetLine(name);
    QCOMPARE(pattern.has_value(), !line.isEmpty());
    if (pattern)
        QCOMPARE(OnlineEngine::textLine(*pattern, 12.345, 3), line);
}

// Asked, the instrument answers each request, however it is cut, with the
// next value; it sends none at the interval.
void TestOnlineEngine::answersTextRequests()
{
    OnlineOptions options = Options(OnlineProtocol::Text, {1, 2, 3});
    options.textLine = "W{value}";
    options.lineEnd = "\x03";
    options.decimals = 1;
    options.request = "SI\r\n";
    OnlineEngine engine(options);
    QVERIFY(!engine.timedValueDue());
    QCOMPARE(engine.nextTimedValue(), QByteArray());

    QCOMPARE(engine.receive("S").reply, QByteArray());
    QCOMPARE(engine.receive("I\r\nSSI\r\nS").reply, QByteArray("W+1.0\x03W+2.0\x03"));
    QCOMPARE(engine.receive("I\r").reply, QByteArray());
    QCOMPARE(engine.receive("\n").reply, QByteArray("W+3.0\x03"));
    QCOMPARE(engine.commands().size(), 3);
    QCOMPARE(engine.commands().first().kind, DeviceCommand::RequestValue);
    // A request cut by a re-plug is forgotten.
    engine.receive("SI");
    engine.startLine();
    QCOMPARE(engine.receive("\r\n").reply, QByteArray());
}

void TestOnlineEngine::programServesTheDevicePathItPrints()
{
    QProcess process;
    process.start(SimulatorProgram(), {QStringLiteral("online"), QStringLiteral("--protocol"), QStringLiteral("1"),
                                       QStringLiteral("--interval"), QStringLiteral("10"), QStringLiteral("--values"),
                                       QStringLiteral("3.5")});
    QVERIFY(process.waitForStarted(WaitMs));
    while (!process.canReadLine() && process.state() == QProcess::Running)
        process.waitForReadyRead(WaitMs);
    const QString path = QString::fromLocal8Bit(process.readLine()).trimmed();
    QVERIFY2(path.startsWith(QStringLiteral("/dev/")), qPrintable(path));

    QSerialPort port(path);
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    const QByteArray line = ReadUntil(port, "+0003.50mm\r\n+0003.50mm\r\n");
    QVERIFY2(line.contains("+0003.50mm\r\n+0003.50mm\r\n"), line.constData());
    port.close();

    process.terminate();
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TestOnlineEngine::programServesTextLines()
{
    QProcess process;
    process.start(SimulatorProgram(), {QStringLiteral("online"), QStringLiteral("--protocol"), QStringLiteral("text"),
                                       QStringLiteral("--preset"), QStringLiteral("semicolon-field:2"),
                                       QStringLiteral("--line-end"), QStringLiteral("lf"), QStringLiteral("--values"),
                                       QStringLiteral("3.5"), QStringLiteral("--interval"), QStringLiteral("10")});
    QVERIFY(process.waitForStarted(WaitMs));
    while (!process.canReadLine() && process.state() == QProcess::Running)
        process.waitForReadyRead(WaitMs);
    const QString path = QString::fromLocal8Bit(process.readLine()).trimmed();
    QSerialPort port(path);
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    const QByteArray line = ReadUntil(port, "F1;+3,500 mm;OK\nF1;+3,500 mm;OK\n");
    QVERIFY2(line.startsWith("F1;+3,500 mm;OK\nF1;+3,500 mm;OK\n"), line.constData());
    port.close();
    process.terminate();
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitCode(), 0);

    // Asked, it answers and logs the request.
    process.start(SimulatorProgram(), {QStringLiteral("online"), QStringLiteral("--protocol"), QStringLiteral("text"),
                                       QStringLiteral("--line"), QStringLiteral("W{value:6}g"),
                                       QStringLiteral("--request"), QStringLiteral("SI\\r\\n"), QStringLiteral("--values"),
                                       QStringLiteral("-1.5"), QStringLiteral("--decimals"), QStringLiteral("1")});
    QVERIFY(process.waitForStarted(WaitMs));
    while (!process.canReadLine() && process.state() == QProcess::Running)
        process.waitForReadyRead(WaitMs);
    QSerialPort asked(QString::fromLocal8Bit(process.readLine()).trimmed());
    QVERIFY2(asked.open(QIODevice::ReadWrite), qPrintable(asked.errorString()));
    QVERIFY(!asked.waitForReadyRead(300)); // nothing unasked
    asked.write("SI\r\n");
    QVERIFY(asked.waitForBytesWritten(WaitMs));
    QCOMPARE(ReadUntil(asked, "\r\n"), QByteArray("W-  1.5g\r\n"));
    asked.close();
    process.terminate();
    QVERIFY(process.waitForFinished(WaitMs));
    QVERIFY(process.readAllStandardError().contains(R"(SI\r\n -> "W-  1.5g\r\n")"));
}

void TestOnlineEngine::programRejectsMalformedOptions_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no protocol") << QStringList{QStringLiteral("online")};
    QTest::newRow("protocol 4") << QStringList{QStringLiteral("online"), QStringLiteral("--protocol"),
                                               QStringLiteral("4")};
    QTest::newRow("interval not a number")
        << QStringList{QStringLiteral("online"), QStringLiteral("--protocol"), QStringLiteral("1"),
                       QStringLiteral("--interval"), QStringLiteral("x")};
    QTest::newRow("value not a number")
        << QStringList{QStringLiteral("online"), QStringLiteral("--protocol"), QStringLiteral("2"),
                       QStringLiteral("--values"), QStringLiteral("1,a")};
    QTest::newRow("require-ack with protocol 1")
        << QStringList{QStringLiteral("online"), QStringLiteral("--protocol"), QStringLiteral("1"),
                       QStringLiteral("--require-ack")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("online"), QStringLiteral("--protocol"),
                                                   QStringLiteral("3"), QStringLiteral("--device"),
                                                   QStringLiteral("2")};
    QTest::newRow("extra argument") << QStringList{QStringLiteral("online"), QStringLiteral("more"),
                                                   QStringLiteral("--protocol"), QStringLiteral("3")};
    const QStringList text = {QStringLiteral("online"), QStringLiteral("--protocol"), QStringLiteral("text")};
    QTest::newRow("text option with protocol 1")
        << QStringList{QStringLiteral("online"), QStringLiteral("--protocol"), QStringLiteral("1"), QStringLiteral("--preset"),
                       QStringLiteral("number")};
    QTest::newRow("unknown preset") << text + QStringList{QStringLiteral("--preset"), QStringLiteral("scale")};
    QTest::newRow("preset and line") << text + QStringList{QStringLiteral("--preset"), QStringLiteral("number"),
                                                           QStringLiteral("--line"), QStringLiteral("{value}")};
    QTest::newRow("line without placeholder") << text + QStringList{QStringLiteral("--line"), QStringLiteral("12.5")};
    QTest::newRow("line end of two characters") << text + QStringList{QStringLiteral("--line-end"), QStringLiteral(";;")};
    QTest::newRow("decimals 10") << text + QStringList{QStringLiteral("--decimals"), QStringLiteral("10")};
    QTest::newRow("empty request") << text + QStringList{QStringLiteral("--request"), QString()};
}

void TestOnlineEngine::programRejectsMalformedOptions()
{
    QFETCH(QStringList, arguments);

    QProcess process;
    process.start(SimulatorProgram(), arguments);
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(!process.readAllStandardError().isEmpty());
}

void TestOnlineEngine::programHelpNamesEveryOption()
{
    QProcess process;
    process.start(SimulatorProgram(), {QStringLiteral("online"), QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray help = process.readAllStandardOutput();
    for (const char *option : {"--protocol", "--interval", "--values", "--count", "--baud", "--port", "--log",
                               "--require-ack", "--preset", "--line", "--line-end", "--decimals", "--request", "{value}",
                               "balance", "semicolon-field"})
        QVERIFY2(help.contains(option), option);

    process.start(SimulatorProgram(), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().contains("tavo-sim online --protocol"));
}

QTEST_GUILESS_MAIN(TestOnlineEngine)
#include "test_onlineengine.moc"
