// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "PortMapping.h"
#include "PortSetup.h"
#include "PseudoTerminal.h"
#include "SerialPort.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QTest>

#include <memory>

namespace {

// A context with private settings, a port list and both port objects.
struct Setup
{
    TemporarySettings settings;
    QTemporaryDir traceDir;
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    SerialPort offline;
    SerialPort online;
    QStringList panels;

    Setup()
    {
        ReadComPorts(ctx);
        ctx.DebugFilePath = traceDir.filePath(QStringLiteral("debug.txt"));
    }
    PortPair ports() { return {offline, online}; }
    ShowPort showPort()
    {
        return [this](const QString &port) { panels.append(port); };
    }
    ShowOnlinePort showOnlinePort()
    {
        return [this](const QString &port, const QString &device) { panels.append(port + QLatin1Char('|') + device); };
    }
    QStringList trace() const
    {
        return QString::fromUtf8(ReadFile(ctx.DebugFilePath)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

} // namespace

class TestPortSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portList();
    void portAvailable_data();
    void portAvailable();
    void noPortChosenOpensPortOne();
    void unsetParametersGetDefaults();
    void portNumberAndPanel();
    void offlineTakesThePortFromTheOnlineWindow();
    void offlinePortThatCannotOpen();
    void onlinePortOpensWithItsOwnParameters();
    void onlineWithoutParametersFails();
    void longTextsAreQuotedShort_data();
    void longTextsAreQuotedShort();
};

void TestPortSetup::portList()
{
    Setup s;
    QCOMPARE(s.ctx.PortList[1].name, QStringLiteral("COM1"));
    QCOMPARE(s.ctx.PortList[32].name, QStringLiteral("COM32"));
    for (int i = 1; i <= 32; ++i)
        QCOMPARE(s.ctx.PortList[static_cast<size_t>(i)].usable, qint16(1));
    QVERIFY(s.ctx.PortList[0].name.isEmpty());
}

void TestPortSetup::portAvailable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("available");
    QTest::newRow("COM1") << "COM1" << true;
    QTest::newRow("lower case") << "com7" << true;
    QTest::newRow("COM10 ends in zero") << "COM10" << true;
    QTest::newRow("COM20") << "COM20" << true;
    QTest::newRow("COM30") << "COM30" << true;
    QTest::newRow("COM32") << "COM32" << true;
    QTest::newRow("COM33 is not listed") << "COM33" << false;
    QTest::newRow("COM0 means none") << "COM0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a device path") << "/dev/ttyS0" << false;
}

void TestPortSetup::portAvailable()
{
    QFETCH(QString, name);
    QFETCH(bool, available);
    Setup s;
    QCOMPARE(PortAvailable(s.ctx, name), available);
    s.ctx.PortList[5].usable = 0;
    QVERIFY(!PortAvailable(s.ctx, QStringLiteral("COM5")));
}

void TestPortSetup::noPortChosenOpensPortOne()
{
    Setup s;
    PseudoTerminal line;
    AssignSerialDevice(s.ctx, 1, line.slavePath());
    s.ctx.ComPort = QStringLiteral("COM0");
    SetComParameters(s.ctx, s.ports(), s.showPort());
    QVERIFY(s.offline.PortOpen());
    QCOMPARE(s.offline.CommPort, 1);
    QCOMPARE(s.offline.device(), line.slavePath());
    QCOMPARE(s.offline.Settings, QStringLiteral("9600,n,8,1"));
    QCOMPARE(s.online.Settings, QStringLiteral("9600,n,8,1"));
    QCOMPARE(s.offline.InputLen, 0);
    QCOMPARE(s.offline.RThreshold, 1);
    QCOMPARE(s.panels, (QStringList{"COM0", "COM0"}));
    QVERIFY(s.trace().contains(QStringLiteral("Sub globalData.SetComParameters: Frmmain.MSComm1.Port setzen auf:1")));
    QVERIFY(s.fakes.messages.shown.isEmpty());
}

void TestPortSetup::unsetParametersGetDefaults()
{
    Setup s;
    PseudoTerminal line;
    AssignSerialDevice(s.ctx, 2, line.slavePath());
    s.ctx.ComPort = QStringLiteral("COM2");
    s.ctx.BaudRate = 0;
    s.ctx.DataBits = 0;
    s.ctx.StopBits = 0;
    SetComParameters(s.ctx, s.ports(), s.showPort());
    QCOMPARE(s.offline.Settings, QStringLiteral("9600,n,8,1"));
    QCOMPARE(s.ctx.BaudRate, qint16(9600));
    QCOMPARE(s.ctx.DataBits, qint16(8));
    QCOMPARE(s.ctx.StopBits, qint16(1));

    s.ctx.BaudRate = 2400;
    s.ctx.DataBits = 7;
    s.ctx.StopBits = 2;
    SetComParameters(s.ctx, s.ports(), s.showPort());
    QCOMPARE(s.offline.Settings, QStringLiteral("2400,n,7,2"));
    QVERIFY(s.offline.PortOpen());
}

void TestPortSetup::portNumberAndPanel()
{
    Setup s;
    PseudoTerminal line;
    AssignSerialDevice(s.ctx, 12, line.slavePath());
    s.ctx.ComPort = QStringLiteral("COM12");
    SetComParameters(s.ctx, s.ports(), s.showPort());
    QCOMPARE(s.offline.CommPort, 12);
    QCOMPARE(s.panels.last(), QStringLiteral("COM12"));
    QVERIFY(s.offline.PortOpen());
    s.offline.Output(QStringLiteral("$B\r\n"));
    QCOMPARE(line.read(), QByteArray("$B\r\n"));
}

void TestPortSetup::offlineTakesThePortFromTheOnlineWindow()
{
    Setup s;
    PseudoTerminal line;
    AssignSerialDevice(s.ctx, 3, line.slavePath());
    s.ctx.OnlinePort = QStringLiteral("COM3");
    s.ctx.OnlineSettings = QStringLiteral("2400,n,7,2");
    SetComParametersOnline(s.ctx, s.ports(), s.showOnlinePort());
    QVERIFY(s.online.PortOpen());

    s.ctx.ComPort = QStringLiteral("COM3"); // the same device: it is locked while open
    SetComParameters(s.ctx, s.ports(), s.showPort());
    QVERIFY(!s.online.PortOpen());
    QVERIFY(s.offline.PortOpen());
    QVERIFY(s.fakes.messages.shown.isEmpty());

    SetComParametersOnline(s.ctx, s.ports(), s.showOnlinePort());
    QVERIFY(!s.offline.PortOpen());
    QVERIFY(s.online.PortOpen());
    QCOMPARE(s.online.Settings, QStringLiteral("2400,n,7,2"));
}

void TestPortSetup::offlinePortThatCannotOpen()
{
    Setup s;
    AssignSerialDevice(s.ctx, 4, QStringLiteral("/dev/tavo-missing-adapter"));
    s.ctx.ComPort = QStringLiteral("COM4");
    SetComParameters(s.ctx, s.ports(), s.showPort());
    QVERIFY(!s.offline.PortOpen());
    QCOMPARE(s.fakes.messages.shown.size(), 1);
    const ShownMessage &message = s.fakes.messages.shown.first();
    QVERIFY(message.text.startsWith(QStringLiteral("Port nicht verfügbar, bitte neu auswählen\n\n/dev/tavo-missing-adapter: ")));
    QCOMPARE(message.icon, MsgIcon::Critical);
    QCOMPARE(message.buttons, MsgButtons::Ok);
}

void TestPortSetup::onlinePortOpensWithItsOwnParameters()
{
    Setup s;
    PseudoTerminal line;
    AssignSerialDevice(s.ctx, 5, line.slavePath());
    s.ctx.OnlinePort = QStringLiteral("COM5");
    s.ctx.OnlineDeviceName = QStringLiteral("Lumo L 800");
    s.ctx.OnlineSettings = QStringLiteral("4800,n,8,2");
    SetComParametersOnline(s.ctx, s.ports(), s.showOnlinePort());
    QVERIFY(s.online.PortOpen());
    QCOMPARE(s.online.CommPort, 5);
    QCOMPARE(s.online.Settings, QStringLiteral("4800,n,8,2"));
    QCOMPARE(s.panels, (QStringList{"COM5|Lumo L 800", "COM5|Lumo L 800"}));
    const QStringList trace = s.trace();
    const QStringList expected = {
        "Sub globalData.SetComParametersOnline: FrmOnline.MSComm1.CommPort setzen auf:5",
        "Sub globalData.SetComParametersOnline: FrmOnline.MSComm1.Settings setzen auf:4800,n,8,2",
        "Sub globalData.SetComParametersOnline: FrmOnline.MSComm1 öffnen"};
    QCOMPARE(trace, expected);
}

void TestPortSetup::onlineWithoutParametersFails()
{
    Setup s;
    PseudoTerminal line;
    AssignSerialDevice(s.ctx, 1, line.slavePath());
    s.ctx.OnlinePort = QStringLiteral("COM0");
    s.ctx.OnlineSettings = QString(); // never configured
    SetComParametersOnline(s.ctx, s.ports(), s.showOnlinePort());
    QVERIFY(!s.online.PortOpen());
    QCOMPARE(s.online.CommPort, 1);
    QCOMPARE(s.fakes.messages.shown.size(), 1);
    QVERIFY(s.fakes.messages.shown.first().text.startsWith(QStringLiteral("Port nicht verfügbar, bitte neu auswählen")));
}

void TestPortSetup::longTextsAreQuotedShort_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("parameters");
    const QString megabyte(1 << 20, QLatin1Char('9'));
    QTest::newRow("1 MB parameter string") << QString() << megabyte + ",n,8,1";
    QTest::newRow("long device path") << "/dev/" + QString(250, QLatin1Char('x')) << "9600,n,8,1";
}

// A message quotes a stored text with at most a line's worth: a long one
// pushed the message box and its OK button off the screen.
void TestPortSetup::longTextsAreQuotedShort()
{
    QFETCH(QString, device);
    QFETCH(QString, parameters);
    Setup s;
    PseudoTerminal line;
    QVERIFY(AssignSerialDevice(s.ctx, 2, device.isEmpty() ? line.slavePath() : device));
    s.ctx.OnlinePort = QStringLiteral("COM2");
    s.ctx.OnlineSettings = parameters;
    SetComParametersOnline(s.ctx, s.ports(), s.showOnlinePort());
    QVERIFY(!s.online.PortOpen());
    QCOMPARE(s.fakes.messages.shown.size(), 1);
    const QString text = s.fakes.messages.shown.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Port nicht verfügbar, bitte neu auswählen\n\n")), qPrintable(text));
    for (const QString &messageLine : text.split(QLatin1Char('\n')))
        QVERIFY2(messageLine.size() <= 160, qPrintable(messageLine.left(200)));
    QVERIFY(text.contains(QChar(0x2026)));
}

QTEST_GUILESS_MAIN(TestPortSetup)
#include "test_portsetup.moc"
