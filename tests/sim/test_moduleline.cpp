// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleImage.h"
#include "ModuleSimulatorHost.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

constexpr int AnswerWaitMs = 5000;

sim::ModuleSimulatorOptions OptionsForRow(int row)
{
    sim::ModuleRequest request;
    request.row = row;
    sim::ModuleSimulatorOptions options;
    options.image = sim::GenerateModule(request).value().image;
    return options;
}

// The test side of the line, as the program opens it.
class Peer
{
public:
    explicit Peer(const QString &path) { m_port.setPortName(path); }

    bool open() { return m_port.open(QIODevice::ReadWrite); }
    void close() { m_port.close(); }
    QString errorString() const { return m_port.errorString(); }

    // Sends a command and collects one answer line; reads counts how many
    // arrivals it took.
    QByteArray exchange(const QByteArray &command, int *reads = nullptr, int waitMs = AnswerWaitMs)
    {
        m_port.write(command);
        m_port.waitForBytesWritten(AnswerWaitMs);
        return readLine(waitMs, reads);
    }

    QByteArray readLine(int waitMs, int *reads = nullptr)
    {
        QByteArray line;
        int arrivals = 0;
        while (!line.endsWith('\n')) {
            if (m_port.bytesAvailable() == 0 && !m_port.waitForReadyRead(waitMs))
                break;
            line += m_port.readAll();
            ++arrivals;
        }
        if (reads)
            *reads = arrivals;
        return line;
    }

private:
    QSerialPort m_port;
};

QByteArray DataAnswer(quint8 byte)
{
    return "!R" + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// One answer line read straight from a file descriptor.
QByteArray ReadLineFrom(int fd)
{
    QByteArray line;
    pollfd wait{fd, POLLIN, 0};
    char byte = 0;
    while (!line.endsWith('\n') && poll(&wait, 1, AnswerWaitMs) == 1 && ::read(fd, &byte, 1) == 1)
        line += byte;
    return line;
}

} // namespace

class TestModuleLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeReadReturnsTheImage();
    void splitAnswerArrivesInPieces();
    void faultsChangeBetweenCommands();
    void portCanBeClosedAndOpenedAgain();
    void pacingTakesTheLineTime();
    void servesAnExistingDevice();
};

void TestModuleLine::wholeReadReturnsTheImage()
{
    const auto options = OptionsForRow(4);
    sim::ModuleSimulatorHost host(options);
    QVERIFY2(host.start(), qPrintable(host.errorString()));
    Peer peer(host.devicePath());
    QVERIFY2(peer.open(), qPrintable(peer.errorString()));

    sim::ModuleImage received{};
    for (int address = 0; address < sim::ModuleBytes; ++address) {
        const QByteArray answer = peer.exchange(address == 0 ? "$R000\r\n" : "$N\r\n");
        QVERIFY2(answer.size() == 6 && answer.startsWith("!R") && answer.endsWith("\r\n"),
                 qPrintable(QStringLiteral("address %1: %2").arg(address).arg(QString::fromLatin1(answer.toHex(' ')))));
        bool ok = false;
        received[address] = quint8(answer.mid(2, 2).toUInt(&ok, 16));
        QVERIFY(ok);
    }
    QVERIFY(received == options.image);

    QCOMPARE(host.receivedLog(), QByteArray("$R000\r\n") + QByteArray("$N\r\n").repeated(1023));
    const sim::CommandCounts counts = host.commandCounts();
    QCOMPARE(counts.readFirst, 1);
    QCOMPARE(counts.readNext, 1023);
    QCOMPARE(counts.total(), 1024);
    // Every answer but the last was followed by a command.
    const QList<qint64> turnarounds = host.turnaroundsUs();
    QCOMPARE(turnarounds.size(), 1023);
    QVERIFY(std::all_of(turnarounds.begin(), turnarounds.end(), [](qint64 us) { return us >= 0; }));
    host.clearRecords();
    QCOMPARE(host.receivedLog(), QByteArray());
    QVERIFY(host.timings().isEmpty());
}

void TestModuleLine::splitAnswerArrivesInPieces()
{
    auto options = OptionsForRow(2);
    options.faults.splitPieces = 3;
    options.splitGapMs = 100; // ample for the reader to take each piece on its own
    sim::ModuleSimulatorHost host(options);
    QVERIFY2(host.start(), qPrintable(host.errorString()));
    Peer peer(host.devicePath());
    QVERIFY(peer.open());
    int reads = 0;
    QCOMPARE(peer.exchange("$R000\r\n", &reads), DataAnswer(options.image[0]));
    QCOMPARE(reads, 3);
    QCOMPARE(peer.exchange("$B\r\n", &reads), QByteArray("!O\r\n"));
    QCOMPARE(reads, 3);
}

void TestModuleLine::faultsChangeBetweenCommands()
{
    const auto options = OptionsForRow(5);
    sim::ModuleSimulatorHost host(options);
    QVERIFY(host.start());
    Peer peer(host.devicePath());
    QVERIFY(peer.open());
    QCOMPARE(peer.exchange("$R000\r\n"), DataAnswer(options.image[0]));

    sim::ModuleFaults faults;
    faults.errorAt = 1;
    faults.errorLetter = 'X';
    host.setFaults(faults);
    QCOMPARE(peer.exchange("$N\r\n"), QByteArray("!X\r\n"));

    faults = {};
    faults.lowBattery = true;
    host.setFaults(faults);
    QCOMPARE(host.faults().lowBattery, true);
    QCOMPARE(peer.exchange("$N\r\n"), DataAnswer(options.image[2]));
    QCOMPARE(peer.exchange("$B\r\n"), QByteArray("!B\r\n"));

    faults.silent = true;
    host.setFaults(faults);
    QCOMPARE(peer.exchange("$B\r\n", nullptr, 300), QByteArray());
    host.setFaults({});
    QCOMPARE(peer.exchange("$C\r\n"), QByteArray("!O\r\n"));
    QVERIFY(host.image() == sim::ModuleImage{});
    QCOMPARE(host.commandCounts().batteryCheck, 2);
}

void TestModuleLine::portCanBeClosedAndOpenedAgain()
{
    const auto options = OptionsForRow(3);
    sim::ModuleSimulatorHost host(options);
    QVERIFY(host.start());
    for (int round = 0; round < 3; ++round) {
        Peer peer(host.devicePath());
        QVERIFY2(peer.open(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(peer.errorString())));
        QCOMPARE(peer.exchange("$B\r\n"), QByteArray("!O\r\n"));
        QCOMPARE(peer.exchange("$R000\r\n"), DataAnswer(options.image[0]));
        peer.close();
    }
    QCOMPARE(host.commandCounts().total(), 6);
}

void TestModuleLine::pacingTakesTheLineTime()
{
    auto options = OptionsForRow(2);
    options.baud = 9600;
    sim::ModuleSimulatorHost host(options);
    QVERIFY(host.start());
    Peer peer(host.devicePath());
    QVERIFY(peer.open());
    constexpr int Exchanges = 20;
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(peer.exchange("$R000\r\n"), DataAnswer(options.image[0]));
    for (int address = 1; address < Exchanges; ++address)
        QCOMPARE(peer.exchange("$N\r\n"), DataAnswer(options.image[address]));
    // Each command is taken only after its own line time and each answer byte
    // takes ten bit times, so the exchanges cannot be quicker than the line.
    const qint64 lineBytes = 7 + 6 + (Exchanges - 1) * (4 + 6);
    const qint64 lineTimeUs = lineBytes * 10 * 1000000 / 9600;
    QVERIFY2(elapsed.nsecsElapsed() / 1000 >= lineTimeUs,
             qPrintable(QStringLiteral("%1 us for %2 us of line time").arg(elapsed.nsecsElapsed() / 1000).arg(lineTimeUs)));
}

void TestModuleLine::servesAnExistingDevice()
{
    // A pseudo-terminal made here stands in for a serial device; the test
    // talks on its master side.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    auto options = OptionsForRow(1);
    options.portPath = QString::fromLocal8Bit(ptsname(master));
    sim::ModuleSimulatorHost host(options);
    QVERIFY2(host.start(), qPrintable(host.errorString()));
    QCOMPARE(host.devicePath(), options.portPath);
    QCOMPARE(::write(master, "$B\r\n", 4), 4);
    QCOMPARE(ReadLineFrom(master), QByteArray("!O\r\n"));
    QCOMPARE(::write(master, "$R000\r\n", 7), 7);
    QCOMPARE(ReadLineFrom(master), DataAnswer(options.image[0]));
}

QTEST_GUILESS_MAIN(TestModuleLine)
#include "test_moduleline.moc"
