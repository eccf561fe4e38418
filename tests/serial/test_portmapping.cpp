#include "AppContext.h"
#include "FakeSeams.h"
#include "PortMapping.h"
#include "TestEnvironment.h"

#include <QTest>

class TestPortMapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portNumber_data();
    void portNumber();
    void assignedDeviceWinsOverTheDefault();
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

QTEST_GUILESS_MAIN(TestPortMapping)
#include "test_portmapping.moc"
