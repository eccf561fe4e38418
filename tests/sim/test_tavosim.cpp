// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ImageFile.h"
#include "ModuleImage.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int WaitMs = 10000;

QString SimulatorProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tavo-sim");
}

// A running tavo-sim and the device path it announced.
class RunningSimulator
{
public:
    explicit RunningSimulator(const QStringList &arguments)
    {
        m_process.start(SimulatorProgram(), arguments);
        if (!m_process.waitForStarted(WaitMs))
            return;
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(WaitMs);
        m_devicePath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~RunningSimulator()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }

    QString devicePath() const { return m_devicePath; }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_devicePath;
};

QByteArray Exchange(QSerialPort &port, const QByteArray &command)
{
    port.write(command);
    port.waitForBytesWritten(WaitMs);
    QByteArray answer;
    while (!answer.endsWith('\n') && (port.bytesAvailable() > 0 || port.waitForReadyRead(WaitMs)))
        answer += port.readAll();
    return answer;
}

QByteArray DataAnswer(quint8 byte)
{
    return "!R" + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

} // namespace

class TestTavoSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servesTheDevicePathItPrints();
    void valuesAndImageFilesGoThrough();
    void rejectsMalformedOptions_data();
    void rejectsMalformedOptions();
    void helpNamesEveryOption();
    void versionNamesTheLicence_data();
    void versionNamesTheLicence();
};

void TestTavoSim::servesTheDevicePathItPrints()
{
    RunningSimulator simulator({QStringLiteral("module"), QStringLiteral("--device"), QStringLiteral("2")});
    const QString path = simulator.devicePath();
    QVERIFY2(QFileInfo::exists(path), qPrintable(QStringLiteral("first line: \"%1\"").arg(path)));

    sim::ModuleRequest request;
    request.row = 2;
    const sim::ModuleImage image = sim::GenerateModule(request).value().image;
    QSerialPort port(path);
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    QCOMPARE(Exchange(port, "$B\r\n"), QByteArray("!O\r\n"));
    QCOMPARE(Exchange(port, "$R000\r\n"), DataAnswer(image[0]));
    for (int address = 1; address <= 4; ++address)
        QCOMPARE(Exchange(port, "$N\r\n"), DataAnswer(image[address]));
    port.close();

    QProcess &process = simulator.process();
    process.terminate();
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray log = process.readAllStandardError();
    QVERIFY2(log.contains("$R000 -> \"!R"), log.constData());
    QCOMPARE(log.count("$N -> "), 4);
}

void TestTavoSim::valuesAndImageFilesGoThrough()
{
    QTemporaryDir dir;
    const QString imagePath = dir.filePath(QStringLiteral("module.bin"));
    const QString logPath = dir.filePath(QStringLiteral("sim.log"));
    {
        RunningSimulator simulator({QStringLiteral("module"), QStringLiteral("--device"), QStringLiteral("3"),
                                    QStringLiteral("--count"), QStringLiteral("99"), QStringLiteral("--values"),
                                    QStringLiteral("1.5, -2c"), QStringLiteral("--save-image"), imagePath,
                                    QStringLiteral("--log"), logPath});
        QVERIFY(QFileInfo::exists(simulator.devicePath()));
        simulator.process().terminate();
        QVERIFY(simulator.process().waitForFinished(WaitMs));
        QCOMPARE(simulator.process().exitCode(), 0);
    }
    sim::ModuleRequest request;
    request.row = 3;
    request.count = 99;
    request.values = QList<sim::ModuleValue>{{1.5}, {-2, true, false, true}};
    const auto expected = sim::GenerateModule(request);
    QVERIFY(expected);
    const auto saved = sim::LoadImageFile(imagePath);
    QVERIFY(saved);
    QVERIFY(*saved == expected->image);
    QVERIFY(QFileInfo(logPath).size() > 0);

    // The saved file served again: byte 4 holds the count.
    RunningSimulator simulator({QStringLiteral("module"), QStringLiteral("--image"), imagePath,
                                QStringLiteral("--error-letter"), QStringLiteral("X"), QStringLiteral("--error-at"),
                                QStringLiteral("5")});
    QSerialPort port(simulator.devicePath());
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    QCOMPARE(Exchange(port, "$R000\r\n"), DataAnswer(expected->image[0]));
    for (int address = 1; address < 4; ++address)
        Exchange(port, "$N\r\n");
    QCOMPARE(Exchange(port, "$N\r\n"), QByteArray("!R63\r\n"));
    QCOMPARE(Exchange(port, "$N\r\n"), QByteArray("!X\r\n"));
}

void TestTavoSim::rejectsMalformedOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const auto module = [](std::initializer_list<const char *> options) {
        QStringList arguments{QStringLiteral("module")};
        for (const char *option : options)
            arguments << QString::fromLatin1(option);
        return arguments;
    };
    QTest::newRow("device row 7") << module({"--device", "7"}) << "--device";
    QTest::newRow("letters in a number") << module({"--device", "2", "--baud", "96O0"}) << "--baud";
    QTest::newRow("baud 0") << module({"--device", "2", "--baud", "0"}) << "--baud";
    QTest::newRow("no device row") << module({}) << "--device";
    QTest::newRow("no command") << QStringList{QStringLiteral("--device"), QStringLiteral("2")} << "command";
    QTest::newRow("unknown command") << QStringList{QStringLiteral("modul")} << "modul";
    QTest::newRow("unknown option") << module({"--device", "2", "--fast"}) << "fast";
    QTest::newRow("option without its value") << module({"--device"}) << "device";
    QTest::newRow("count on another row") << module({"--device", "2", "--count", "99"}) << "--count";
    QTest::newRow("count not offered") << module({"--device", "3", "--count", "100"}) << "100";
    QTest::newRow("address beyond the memory") << module({"--device", "2", "--garbage-at", "1024"}) << "--garbage-at";
    QTest::newRow("error letter alone") << module({"--device", "2", "--error-letter", "N"}) << "--error-at";
    QTest::newRow("error letter too long") << module({"--device", "2", "--error-letter", "NX", "--error-at", "3"})
                                           << "--error-letter";
    QTest::newRow("silent twice") << module({"--device", "2", "--silent", "--silent-from", "3"}) << "--silent";
    QTest::newRow("split into 0") << module({"--device", "2", "--split", "0"}) << "--split";
    QTest::newRow("value too fine") << module({"--device", "4", "--values", "1.5"}) << "value 1";
    QTest::newRow("value list with words") << module({"--device", "2", "--values", "1,two"}) << "--values";
    QTest::newRow("image and device") << module({"--device", "2", "--image", "x.bin"}) << "--image";
    QTest::newRow("missing image file") << module({"--image", "/nonexistent/module.bin"}) << "module.bin";
}

void TestTavoSim::rejectsMalformedOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess process;
    process.start(SimulatorProgram(), arguments);
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(errors.startsWith(QLatin1String("tavo-sim: ")) && errors.contains(message), qPrintable(errors));
}

void TestTavoSim::helpNamesEveryOption()
{
    QProcess process;
    process.start(SimulatorProgram(), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
    for (const char *option : {"module", "--device", "--count", "--values", "--image", "--save-image", "--error-letter",
                               "--error-at", "--silent-from", "--silent", "--split", "--split-gap", "--garbage-at",
                               "--low-battery", "--baud", "--port", "--log"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

void TestTavoSim::versionNamesTheLicence_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{QStringLiteral("--version")};
    QTest::newRow("module") << QStringList{QStringLiteral("module"), QStringLiteral("--version")};
    QTest::newRow("online") << QStringList{QStringLiteral("online"), QStringLiteral("-v")};
}

void TestTavoSim::versionNamesTheLicence()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(SimulatorProgram(), arguments);
    QVERIFY(process.waitForFinished(WaitMs));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromLocal8Bit(process.readAllStandardOutput());
    QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("tavo-sim ") + ProjectVersion());
    QVERIFY2(text.contains(QLatin1String("License GPL-3.0-or-later")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("NO WARRANTY")), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestTavoSim)
#include "test_tavosim.moc"
