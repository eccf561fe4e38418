// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortSettings.h"
#include "PseudoTerminal.h"
#include "SerialPort.h"

#include <QSignalSpy>
#include <QTest>
#include <QFileInfo>
#include <QThread>

#include <memory>
#include <thread>

class TestSerialPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parameterStrings_data();
    void parameterStrings();
    void bytesBothWaysAreLatin1();
    void receiveEventFollowsEveryArrival();
    void inputThatArrivedDuringABlockingWait();
    void malformedParametersKeepThePortClosed();
    void missingDeviceGivesTheSystemsReason();
    void vanishedDeviceClosesThePort();
    void inputThatArrivedBeforeTheLossIsKept();
    void lossNoticedWhilePollingIsReported();
    void permissionReasonTellsHowToGetAccess();
    void deviceThatIsNoSerialLineGivesTheSystemsReason();
    void floodIsTakenInBoundedStepsWithoutLoss();
};

void TestSerialPort::parameterStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::newRow("offline default") << "9600,n,8,1" << true << 9600 << int(QSerialPort::NoParity) << 8 << int(QSerialPort::OneStop);
    QTest::newRow("online 7 bits 2 stop") << "2400,n,7,2" << true << 2400 << int(QSerialPort::NoParity) << 7 << int(QSerialPort::TwoStop);
    QTest::newRow("even, 1.5 stop") << "4800,e,5,1.5" << true << 4800 << int(QSerialPort::EvenParity) << 5 << int(QSerialPort::OneAndHalfStop);
    QTest::newRow("odd upper case") << "1200,O,6,1" << true << 1200 << int(QSerialPort::OddParity) << 6 << int(QSerialPort::OneStop);
    QTest::newRow("mark") << "9600,m,8,1" << true << 9600 << int(QSerialPort::MarkParity) << 8 << int(QSerialPort::OneStop);
    QTest::newRow("space") << "9600,s,8,2" << true << 9600 << int(QSerialPort::SpaceParity) << 8 << int(QSerialPort::TwoStop);
    for (const char *bad : {"", "9600", "9600,n,8", "9600,n,8,1,", "9600,x,8,1", "9600,n,9,1", "9600,n,4,1",
                            "9600,n,8,3", "fast,n,8,1", "0,n,8,1", "-9600,n,8,1", "9600, n,8,1", "9600,n,8,1.0"})
        QTest::newRow(qPrintable(QStringLiteral("malformed \"%1\"").arg(QLatin1String(bad)))) << bad << false << 0 << 0 << 0 << 0;
    // Only exactly baud,parity,data,stop: nothing around the baud rate, no
    // sign, nothing hidden behind a NUL.
    const QStringList notTheForm{" 9600,n,8,1", "\t9600,n,8,1", "9600 ,n,8,1", "\r9600,n,8,1", "9600\r,n,8,1",
                                 " +9600,n,8,1", "+9600,n,8,1", QStringLiteral("9600,n,8,1") + QChar(0) + "x",
                                 QStringLiteral("9600") + QChar(0) + "7,n,8,1", "9600,n,8,1\n", "99999999999,n,8,1",
                                 "9600,nn,8,1", "9600,n,08,1", "9600,n,8,01",
                                 // Outside ASCII; the long s folds to s.
                                 QStringLiteral("9600,\u017F,8,1"), QStringLiteral("9600,\uFF4E,8,1"),
                                 QStringLiteral("\uFF19600,n,8,1")};
    for (const QString &bad : notTheForm)
        QTest::newRow(qPrintable(QStringLiteral("not the form \"%1\"").arg(QString(bad).replace(QChar(0), "<NUL>").replace("\r", "<CR>").replace("\t", "<TAB>").replace("\n", "<LF>"))))
            << bad << false << 0 << 0 << 0 << 0;
}

void TestSerialPort::parameterStrings()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto settings = ParsePortSettings(text);
    QCOMPARE(settings.has_value(), valid);
    if (!valid)
        return;
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QCOMPARE(settings->baudRate, baud);
    QCOMPARE(int(settings->parity), parity);
    QCOMPARE(int(settings->dataBits), dataBits);
    QCOMPARE(int(settings->stopBits), stopBits);
}

void TestSerialPort::bytesBothWaysAreLatin1()
{
    PseudoTerminal line;
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    QString reason;
    QVERIFY2(port.open(line.slavePath(), &reason), qPrintable(reason));
    QVERIFY(port.PortOpen());

    port.Output(QStringLiteral("$R000\r\n"));
    port.Output(QString(QChar(0xE4)));
    QCOMPARE(line.read(), QByteArray("$R000\r\n\xe4"));

    line.write(QByteArray("!RA5\r\n\xfc"));
    QTRY_COMPARE(port.InBufferCount(), 7);
    QCOMPARE(port.Input(), QStringLiteral("!RA5\r\n") + QChar(0xFC));
    QCOMPARE(port.InBufferCount(), 0);
}

void TestSerialPort::receiveEventFollowsEveryArrival()
{
    PseudoTerminal line;
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    QVERIFY(port.open(line.slavePath()));
    QSignalSpy events(&port, &SerialPort::OnComm);

    line.write("!R");
    QTest::qWait(100);
    QCOMPARE(events.count(), 0); // threshold 0: the port is polled
    QCOMPARE(port.Input(), QStringLiteral("!R"));
    port.RThreshold = 1;
    line.write("A5");
    QTRY_VERIFY(events.count() >= 1);
    QCOMPARE(port.CommEvent, 2);
    QCOMPARE(port.Input(), QStringLiteral("A5"));
}

void TestSerialPort::inputThatArrivedDuringABlockingWait()
{
    PseudoTerminal line;
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    port.RThreshold = 1;
    QVERIFY(port.open(line.slavePath()));
    QSignalSpy events(&port, &SerialPort::OnComm);
    line.write("!O\r\n");
    QThread::msleep(50); // no events run, as during the wake-up wait
    QCOMPARE(port.InBufferCount(), 4);
    QCOMPARE(port.Input(), QStringLiteral("!O\r\n"));
    QCoreApplication::processEvents();
    QCOMPARE(events.count(), 0); // taken already: no late receive event
}

void TestSerialPort::malformedParametersKeepThePortClosed()
{
    PseudoTerminal line;
    SerialPort port;
    port.Settings = QString();
    QString reason;
    QVERIFY(!port.open(line.slavePath(), &reason));
    QVERIFY(!port.PortOpen());
    QVERIFY2(reason.contains(QStringLiteral("settings")), qPrintable(reason));
    port.Output(QStringLiteral("$B\r\n")); // a closed port swallows output without harm
    QCOMPARE(line.read(50), QByteArray());
}

void TestSerialPort::missingDeviceGivesTheSystemsReason()
{
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    QString reason;
    QVERIFY(!port.open(QStringLiteral("/dev/tavo-no-such-device"), &reason));
    QVERIFY(!port.PortOpen());
    QVERIFY2(reason.startsWith(QStringLiteral("/dev/tavo-no-such-device: ")), qPrintable(reason));
    QCOMPARE(port.InBufferCount(), 0);
    QCOMPARE(port.Input(), QString());
}

void TestSerialPort::vanishedDeviceClosesThePort()
{
    auto line = std::make_unique<PseudoTerminal>();
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    port.RThreshold = 1;
    QVERIFY(port.open(line->slavePath()));
    QSignalSpy lost(&port, &SerialPort::lost);
    line->hangUp();
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!port.PortOpen());
    QVERIFY(!lost.first().first().toString().isEmpty());
}

// Values on their way to the program when the adapter was pulled are still
// read; the owner closing the port drops them like a real port does.
void TestSerialPort::inputThatArrivedBeforeTheLossIsKept()
{
    auto line = std::make_unique<PseudoTerminal>();
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    QVERIFY(port.open(line->slavePath()));
    QSignalSpy lost(&port, &SerialPort::lost);
    QSignalSpy closed(&port, &SerialPort::closedByOwner);
    line->write("+0012.34mm\r\n+0012.35mm\r\n");
    QTest::qWait(100); // the port's own reader takes them in meanwhile
    line->hangUp();
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!port.PortOpen());
    QCOMPARE(closed.count(), 0); // the loss is no closing by the owner
    QCOMPARE(port.InBufferCount(), 24);
    QCOMPARE(port.Input(), QStringLiteral("+0012.34mm\r\n+0012.35mm\r\n"));
    QCOMPARE(port.Input(), QString());

    auto next = std::make_unique<PseudoTerminal>();
    QVERIFY(port.open(next->slavePath()));
    next->write("rest");
    next->hangUp();
    QTRY_COMPARE(lost.count(), 2);
    port.close();
    QCOMPARE(closed.count(), 2); // the open closed first, then the owner
    QCOMPARE(port.InputForStep(), QString());
}

// A program that polls without letting events run (the offline waits, the
// online receive step) learns of the loss as well, with what came before it.
void TestSerialPort::lossNoticedWhilePollingIsReported()
{
    auto line = std::make_unique<PseudoTerminal>();
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    QVERIFY(port.open(line->slavePath()));
    QSignalSpy lost(&port, &SerialPort::lost);
    line->write("$R000\r\n");
    QTRY_COMPARE(port.InBufferCount(), 7);
    QCOMPARE(lost.count(), 0);
    line->hangUp();
    QCOMPARE(port.InBufferCount(), 7); // no event loop in between
    QCOMPARE(lost.count(), 1);
    QVERIFY(!port.PortOpen());
    QCOMPARE(port.Input(), QStringLiteral("$R000\r\n"));
}

void TestSerialPort::permissionReasonTellsHowToGetAccess()
{
#ifdef Q_OS_LINUX
    const QString reason = SerialPort::ReasonFor(QSerialPort::PermissionError, QStringLiteral("Permission denied"),
                                                 QStringLiteral("/dev/null"));
    QVERIFY(reason.startsWith(QStringLiteral("/dev/null: Permission denied")));
    QVERIFY2(reason.contains(QStringLiteral("group \"%1\"").arg(QFileInfo(QStringLiteral("/dev/null")).group())), qPrintable(reason));
    QVERIFY(reason.contains(QStringLiteral("adduser")));
#endif
    const QString other = SerialPort::ReasonFor(QSerialPort::DeviceNotFoundError, QStringLiteral("No such file"),
                                                QStringLiteral("/dev/ttyUSB7"));
    QCOMPARE(other, QStringLiteral("/dev/ttyUSB7: No such file"));
}

void TestSerialPort::deviceThatIsNoSerialLineGivesTheSystemsReason()
{
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    QString reason;
    QVERIFY(!port.open(QStringLiteral("/dev/null"), &reason));
    QVERIFY(!port.PortOpen());
    QVERIFY2(reason.startsWith(QStringLiteral("/dev/null: ")), qPrintable(reason));
    QVERIFY2(!reason.contains(QStringLiteral("No error")), qPrintable(reason));
    QVERIFY2(reason.size() > QStringLiteral("/dev/null: ").size(), qPrintable(reason));
}

// A line faster than the steps: each step takes a bounded share and leaves
// the rest waiting; nothing is lost or reordered.
void TestSerialPort::floodIsTakenInBoundedStepsWithoutLoss()
{
    PseudoTerminal line;
    SerialPort port;
    port.Settings = QStringLiteral("115200,n,8,1");
    QVERIFY(port.open(line.slavePath()));
    QByteArray sent;
    for (int i = 0; sent.size() < 1 << 20; ++i)
        sent += "\r\n+" + QByteArray::number(i).rightJustified(7, '0') + "mm";
    std::thread writer([&] { line.write(sent); });

    QByteArray received;
    qsizetype largestStep = 0;
    int steps = 0;
    while (received.size() < sent.size() && port.PortOpen()) {
        const QString step = port.InputForStep();
        largestStep = std::max(largestStep, step.size());
        received += step.toLatin1();
        ++steps;
        if (step.isEmpty())
            QThread::msleep(1);
    }
    writer.join();
    QCOMPARE(received.size(), sent.size());
    QVERIFY(received == sent);
    QVERIFY(largestStep <= SerialPort::StepInputLimit);
    QVERIFY(steps >= sent.size() / SerialPort::StepInputLimit);
}

QTEST_GUILESS_MAIN(TestSerialPort)
#include "test_serialport.moc"
