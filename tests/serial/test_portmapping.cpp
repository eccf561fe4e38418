// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "PortMapping.h"
#include "SerialDeviceNames.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTemporaryDir>

class TestPortMapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portNumber_data();
    void portNumber();
    void assignedDeviceWinsOverTheDefault();
    void unusableStoredDeviceIsIgnored_data();
    void unusableStoredDeviceIsIgnored();
    void unusableDeviceIsNotAssigned_data();
    void unusableDeviceIsNotAssigned();
    void stableAdapterNamesComeFirst();
};

void TestPortMapping::portNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("COM1") << "COM1" << 1;
    QTest::newRow("COM10 ends in zero") << "COM10" << 10;
    QTest::newRow("COM32") << "COM32" << 32;
    QTest::newRow("no port chosen") << "COM0" << 0;
    QTest::newRow("digits stop at a letter") << "COM12a3" << 12;
    QTest::newRow("blanks around the digits") << "COM 7 " << 7;
    QTest::newRow("no digits") << "COM" << 0;
    QTest::newRow("not a port name") << "LPT" << 0;
}

void TestPortMapping::portNumber()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(PortNumberOf(name), number);
}

void TestPortMapping::assignedDeviceWinsOverTheDefault()
{
    TemporarySettings store;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
#ifndef Q_OS_WIN
    QCOMPARE(SerialDeviceFor(ctx, 1), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(SerialDeviceFor(ctx, 12), QStringLiteral("/dev/ttyS11"));
    AssignSerialDevice(ctx, 3, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(SerialDeviceFor(ctx, 3), QStringLiteral("/dev/ttyUSB0"));
    QVERIFY(ReadFile(store.storeFile(QStringLiteral("Tavo Connect"))).contains("[Ports]\nCOM3=/dev/ttyUSB0"));
    QCOMPARE(SerialDeviceFor(ctx, 4), QStringLiteral("/dev/ttyS3"));
    ctx.ClearSettings = true; // the machine's wiring stays under /CLEAR
    QCOMPARE(SerialDeviceFor(ctx, 3), QStringLiteral("/dev/ttyUSB0"));
    AssignSerialDevice(ctx, 3, QString());
    QCOMPARE(SerialDeviceFor(ctx, 3), QStringLiteral("/dev/ttyS2"));
#else
    QCOMPARE(SerialDeviceFor(ctx, 3), QStringLiteral("COM3"));
#endif
}

void TestPortMapping::unusableStoredDeviceIsIgnored_data()
{
    QTest::addColumn<QByteArray>("stored"); // the line in [Ports], as an INI file holds it
    QTest::newRow("NUL at the end") << QByteArray("COM1=/dev/ttyS3\\0");
    QTest::newRow("NUL inside") << QByteArray("COM1=/dev/tty\\0S3");
    QTest::newRow("control character") << QByteArray("COM1=/dev/tty\\tS3");
    QTest::newRow("escape sequence") << QByteArray("COM1=/dev/\\x1b[2JttyS3");
    QTest::newRow("relative path") << QByteArray("COM1=ttyUSB0");
    QTest::newRow("longer than a path") << "COM1=/dev/" + QByteArray(1 << 20, 'x');
}

// A bad stored device made the serial library crash at every start, before
// the options could mend it: it is reported and the default applies.
void TestPortMapping::unusableStoredDeviceIsIgnored()
{
#ifndef Q_OS_WIN
    QFETCH(QByteArray, stored);
    TemporarySettings store;
    const QString file = store.storeFile(QStringLiteral("Tavo Connect"));
    QDir().mkpath(QFileInfo(file).path());
    QVERIFY(WriteFile(file, "[Ports]\n" + stored + "\nCOM2=/dev/ttyUSB1\n"));
    QTemporaryDir traceDir;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.DebugFilePath = traceDir.filePath(QStringLiteral("debug.txt"));
    ctx.LangText[800] = QStringLiteral("This serial device cannot be used and is ignored");

    QCOMPARE(SerialDeviceFor(ctx, 1), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(fakes.messages.shown.size(), 1);
    const QString text = fakes.messages.shown.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("This serial device cannot be used and is ignored (COM1):\n")), qPrintable(text));
    QVERIFY(text.size() < 200);
    QVERIFY(!text.contains(QChar(0)));
    QCOMPARE(fakes.messages.shown.first().icon, MsgIcon::Critical);
    const QString trace = QString::fromUtf8(ReadFile(ctx.DebugFilePath));
    QVERIFY2(trace.contains(QStringLiteral("ungültiges Gerät für COM1 ignoriert")), qPrintable(trace.left(300)));

    // The options show the device in use without a message; other ports are untouched.
    QCOMPARE(SerialDeviceFor(ctx, 1, DeviceReport::Silent), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(SerialDeviceFor(ctx, 2), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(fakes.messages.shown.size(), 1);
#endif
}

void TestPortMapping::unusableDeviceIsNotAssigned_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("NUL") << QStringLiteral("/dev/ttyS3") + QChar(0);
    QTest::newRow("line feed") << "/dev/ttyS3\n/dev/ttyS4";
    QTest::newRow("relative") << "ttyUSB0";
    QTest::newRow("1 MB") << "/dev/" + QString(1 << 20, QLatin1Char('x'));
}

void TestPortMapping::unusableDeviceIsNotAssigned()
{
#ifndef Q_OS_WIN
    QFETCH(QString, device);
    TemporarySettings store;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    QVERIFY(AssignSerialDevice(ctx, 3, QStringLiteral("/dev/ttyUSB0")));
    QVERIFY(!AssignSerialDevice(ctx, 3, device));
    QCOMPARE(SerialDeviceFor(ctx, 3), QStringLiteral("/dev/ttyUSB0")); // the old assignment stays
    QCOMPARE(fakes.messages.shown.size(), 1);
    QVERIFY(fakes.messages.shown.first().text.contains(QStringLiteral("(COM3):")));
    QVERIFY(fakes.messages.shown.first().text.size() < 200);
#endif
}

// The names of /dev/serial/by-id survive a re-plug, so they head the list;
// a link whose adapter is gone and anything that is no link are left out.
void TestPortMapping::stableAdapterNamesComeFirst()
{
    QTemporaryDir devices;
    QTemporaryDir byId;
    const QString ttyUSB0 = devices.filePath(QStringLiteral("ttyUSB0"));
    const QString ttyUSB1 = devices.filePath(QStringLiteral("ttyUSB1"));
    QVERIFY(WriteFile(ttyUSB0, {}));
    QVERIFY(WriteFile(ttyUSB1, {}));
    const QString second = byId.filePath(QStringLiteral("usb-Tavo_Lumo_B-if00-port0"));
    const QString first = byId.filePath(QStringLiteral("usb-FTDI_FT232R_A-if00-port0"));
    QVERIFY(QFile::link(ttyUSB0, second));
    QVERIFY(QFile::link(ttyUSB1, first));
    QVERIFY(QFile::link(devices.filePath(QStringLiteral("ttyUSB9")), byId.filePath(QStringLiteral("usb-Gone-if00"))));
    QVERIFY(WriteFile(byId.filePath(QStringLiteral("not-a-link")), {}));

    const QList<SerialDeviceName> offered =
        OfferedSerialDevices(byId.path(), {QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB1")});
    const QList<SerialDeviceName> expected{{first, ttyUSB1}, {second, ttyUSB0}, {QStringLiteral("/dev/ttyS0"), {}},
                                           {QStringLiteral("/dev/ttyUSB1"), {}}};
    QCOMPARE(offered, expected);

    // A system without stable names offers its devices alone.
    const QList<SerialDeviceName> alone{{QStringLiteral("/dev/ttyS0"), {}}};
    QCOMPARE(OfferedSerialDevices(devices.filePath(QStringLiteral("missing")), {QStringLiteral("/dev/ttyS0")}), alone);
}

QTEST_GUILESS_MAIN(TestPortMapping)
#include "test_portmapping.moc"
