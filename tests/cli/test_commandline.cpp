// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "../ui/OnlineRunFixture.h"
#include "AppContext.h"
#include "AppWindows.h"
#include "DeviceControlPanel.h"
#include "CommandOptions.h"
#include "Duration.h"
#include "FakeSeams.h"
#include "FrmMain.h"
#include "Language.h"
#include "ModuleSimulatorHost.h"
#include "MosquittoBroker.h"
#include "MqttSubscriber.h"
#include "OnlineSession.h"
#include "OnlineSimulatorHost.h"
#include "PortMapping.h"
#include "PseudoTerminal.h"
#include "StableDeviceName.h"
#include "TestEnvironment.h"
#include "TextLineOptions.h"
#include "TextLinePresets.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <csignal>

namespace {

constexpr int RunTimeoutMs = 60000;
constexpr int ReadTimeoutMs = 30000;

QString ProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tavo-connect");
}

struct CliResult
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// The environment of a machine without a display: no X server, no Wayland,
// no platform chosen; settings in the test's own folder.
QProcessEnvironment HeadlessEnvironment(const QString &configHome, const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("LC_ALL"), locale);
    return env;
}

void StartCli(QProcess &process, const QStringList &arguments, const QProcessEnvironment &env)
{
    process.setProcessEnvironment(env);
    process.start(ProgramPath(), arguments);
}

CliResult RunCli(const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    StartCli(process, arguments, env);
    CliResult result;
    if (!process.waitForFinished(RunTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitCode();
    result.status = process.exitStatus();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList Lines(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void StoreSetting(const QString &key, const QString &value)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"),
                    QStringLiteral("Tavo Connect"));
    store.setValue(key, value);
    store.sync();
}

// A simulated instrument that sends at the interval (empty values: the simulator's own).
sim::OnlineSimulatorOptions Instrument(sim::OnlineProtocol protocol, int intervalMs, QList<double> values = {})
{
    sim::OnlineSimulatorOptions options;
    options.engine.protocol = protocol;
    options.engine.values = std::move(values);
    options.engine.intervalMs = intervalMs;
    return options;
}

// Starts it and assigns its device to the port name in the settings.
bool StartOn(sim::OnlineSimulatorHost &online, const QString &port)
{
    if (!online.start())
        return false;
    StoreSetting(QStringLiteral("Ports/") + port, online.devicePath());
    return true;
}

// A record of the capture file: the list line's fields, then date and time.
const QRegularExpression StampedRecord(QStringLiteral("^(.*);\\d{4}-\\d\\d-\\d\\d;\\d\\d:\\d\\d:\\d\\d$"));
const QRegularExpression StampedLine(QStringLiteral("^(.*) \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));

// Levels the instrument holds for three seconds each: within the limits,
// above, back, below, back.
QList<double> MonitoredLevels()
{
    QList<double> values;
    for (const double level : {1.0, 25.0, 10.0, -30.0, 0.0})
        values << QList<double>(6, level);
    return values;
}

// The texts of a monitoring log after each line's time stamp, with every
// time stamp in them made equal.
QStringList LogTexts(const QString &path)
{
    static const QRegularExpression lineStamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: "));
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
    QStringList lines = Lines(ReadFile(path));
    lines.replaceInStrings(lineStamp, QString());
    lines.replaceInStrings(stamp, QStringLiteral("<stamp>"));
    return lines;
}

// A monitoring action that notes its name in a file.
QString ActionScript(const QTemporaryDir &folder, const QString &name, const QString &notes)
{
    const QString path = folder.filePath(name + QStringLiteral(".sh"));
    WriteFile(path, QStringLiteral("#!/bin/sh\necho %1 >> '%2'\n").arg(name, notes).toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void runsWithoutDisplay();
    void readEqualsTheWindowsSave_data();
    void readEqualsTheWindowsSave();
    void batteryAndClear();
    void captureGivesTheListLines_data();
    void captureGivesTheListLines();
    void captureContinuesAnExistingFile();
    void captureRecordsEqualTheWindowsSave();
    void captureReadsTextLines_data();
    void captureReadsTextLines();
    void captureMonitorsAsTheWindowDoes();
    void stopSignalLeavesACompleteFile_data();
    void stopSignalLeavesACompleteFile();
    void durationEndsCapture();
    void lostDeviceIsWaitedFor_data();
    void lostDeviceIsWaitedFor();
    void lostModuleEndsRead();
    void capturePublishesEachValue_data();
    void capturePublishesEachValue();
    void killedCaptureLeavesItsLastWill();
    void refusedBrokerDoesNotStopTheCapture();
    void usageErrors_data();
    void usageErrors();
    void textLineOptionsChangeTheStoredSettings_data();
    void textLineOptionsChangeTheStoredSettings();
    void unusableStoredSettingsAreUsageErrors_data();
    void unusableStoredSettingsAreUsageErrors();
    void missingDeviceIsAPortFailure_data();
    void missingDeviceIsAPortFailure();
    void messagesInTheChosenLanguage_data();
    void messagesInTheChosenLanguage();
    void durations_data();
    void durations();

private:
    std::unique_ptr<TemporarySettings> m_settings;
    QProcessEnvironment env() const { return HeadlessEnvironment(m_settings->path()); }
};

void TestCommandLine::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    QLocale::setDefault(QLocale::c());
}

void TestCommandLine::runsWithoutDisplay()
{
    QVERIFY(!env().contains(QStringLiteral("DISPLAY")));
    QVERIFY(!env().contains(QStringLiteral("QT_QPA_PLATFORM")));
    const CliResult ports = RunCli({QStringLiteral("ports")}, env());
    QCOMPARE(ports.status, QProcess::NormalExit);
    QCOMPARE(ports.exitCode, 0);
    QVERIFY2(ports.out.contains(QStringLiteral("COM1   /dev/ttyS0")), qPrintable(ports.out));
    QVERIFY2(ports.out.contains(QStringLiteral("COM32  /dev/ttyS31")), qPrintable(ports.out));
    QVERIFY(ports.err.isEmpty());

    const CliResult help = RunCli({QStringLiteral("--help")}, env());
    QCOMPARE(help.exitCode, 0);
    for (const char *command : {"ports", "read", "battery", "clear", "capture", "stats"})
        QVERIFY2(help.out.contains(QLatin1String(command)), command);
    const CliResult version = RunCli({QStringLiteral("--version")}, env());
    QCOMPARE(version.exitCode, 0);
    const QStringList versionLines = version.out.split(QLatin1Char('\n'));
    QCOMPARE(versionLines.value(0), QStringLiteral("tavo-connect ") + ProjectVersion());
    QVERIFY2(versionLines.value(1).startsWith(QStringLiteral("Copyright (C) 20")), qPrintable(version.out));
    QVERIFY2(version.out.contains(QStringLiteral("License GPL-3.0-or-later")), qPrintable(version.out));
    const CliResult readHelp = RunCli({QStringLiteral("read"), QStringLiteral("--help")}, env());
    QCOMPARE(readHelp.exitCode, 0);
    for (const char *option : {"--port", "--unit", "--decimal", "--out", "--print-list"})
        QVERIFY2(readHelp.out.contains(QLatin1String(option)), option);

    // An assigned device is shown as such, as the options dialogs show it.
    StoreSetting(QStringLiteral("Ports/COM3"), QStringLiteral("/dev/ttyUSB7"));
    const CliResult assigned = RunCli({QStringLiteral("ports")}, env());
    QVERIFY2(assigned.out.contains(QStringLiteral("COM3   /dev/ttyUSB7  (assigned)\n")), qPrintable(assigned.out));
    // A device that is there is marked so.
    PseudoTerminal line;
    QVERIFY(line.isOpen());
    StoreSetting(QStringLiteral("Ports/COM5"), line.slavePath());
    const CliResult present = RunCli({QStringLiteral("ports")}, env());
    QVERIFY2(present.out.contains(QStringLiteral("COM5   %1  (assigned, present)\n").arg(line.slavePath())), qPrintable(present.out));
    QVERIFY2(present.out.contains(QStringLiteral("COM3   /dev/ttyUSB7  (assigned)\n")), qPrintable(present.out));
}

void TestCommandLine::readEqualsTheWindowsSave_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("decimalPoint"); // Dezimalpunkt: 1 comma, 0 point
    QTest::addColumn<bool>("asOptions");   // unit and decimal given as options, not stored
    QTest::addColumn<QString>("locale");   // of both paths; the files take its decimal character

    const QString c = QStringLiteral("C.UTF-8");
    const QString german = QStringLiteral("de_DE.UTF-8");
    for (int row = 0; row <= 5; ++row)
        QTest::addRow("row %d, mm, settings", row) << row << 0 << 1 << false << c;
    QTest::newRow("row 0, ftin, options") << 0 << 1 << 0 << true << c;
    QTest::newRow("row 1, m, options") << 1 << 2 << 1 << true << c;
    QTest::newRow("row 3, ftin, settings") << 3 << 1 << 0 << false << c;
    QTest::newRow("row 4, m, settings") << 4 << 2 << 0 << false << c;
    QTest::newRow("row 5, m, options") << 5 << 2 << 0 << true << c;
    QTest::newRow("row 2, mm, german locale, comma") << 2 << 0 << 1 << false << german;
    QTest::newRow("row 5, m, german locale, point") << 5 << 2 << 0 << true << german;
    QTest::newRow("row 0, ftin, german locale, comma") << 0 << 1 << 1 << false << german;
}

void TestCommandLine::readEqualsTheWindowsSave()
{
    QFETCH(int, row);
    QFETCH(int, unit);
    QFETCH(int, decimalPoint);
    QFETCH(bool, asOptions);
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale.section(QLatin1Char('.'), 0, 0)));

    const auto generated = sim::GenerateModule({row, sim::DefaultRecordCount, std::nullopt});
    QVERIFY(generated);
    sim::ModuleSimulatorOptions options;
    options.image = generated->image;
    sim::ModuleSimulatorHost module(options);
    QVERIFY2(module.start(), qPrintable(module.errorString()));

    QTemporaryDir folder;
    const QString windowDat = folder.filePath(QStringLiteral("window.dat"));
    StoreSetting(QStringLiteral("interface/port"), QStringLiteral("COM1"));
    StoreSetting(QStringLiteral("Elu/Agg1Schwenk"), QStringLiteral("12.5"));
    StoreSetting(QStringLiteral("Elu/Agg2Neig"), QStringLiteral("-3.25"));
    StoreSetting(QStringLiteral("Elu/ProfilNr"), QStringLiteral("P,7"));
    StoreSetting(QStringLiteral("Elu/AuftragNr"), QStringLiteral("A 4711"));
    QStringList windowList;
    {
        FakeSeams fakes;
        AppContext ctx(fakes.seams());
        ctx.ProgramDirectory = ShippedProgramDirectory();
        QString language = QStringLiteral("english");
        LoadLanguage(ctx, language);
        AppWindows windows(ctx);
        windows.setQuitAction([] {});
        QVERIFY(AssignSerialDevice(ctx, 1, module.devicePath()));
        StoreSetting(QStringLiteral("settings/Unitsystem"), QString::number(unit));
        StoreSetting(QStringLiteral("settings/Dezimalpunkt"), QString::number(decimalPoint));
        FrmMain &window = windows.offline();
        window.FrmMainLaden();
        QTest::mouseClick(window.BtnRdData, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return window.BtnRdData->isEnabled() && !window.cmdStopRead->isVisible(); },
                                ReadTimeoutMs));
        for (int i = 0; i < window.List1->count(); ++i)
            windowList.append(window.List1->item(i)->text());
        QVERIFY(!windowList.isEmpty());
        fakes.fileDialogs.fileNames.push_back(windowDat);
        window.mnSave->trigger();
        QVERIFY(QFile::exists(windowDat));
        window.MSComm1.close();
    }
    if (asOptions) {
        // The store says otherwise; the options win.
        StoreSetting(QStringLiteral("settings/Unitsystem"), QString::number((unit + 1) % 3));
        StoreSetting(QStringLiteral("settings/Dezimalpunkt"), QString::number(1 - decimalPoint));
    }
    const QString storeFile = m_settings->storeFile(QStringLiteral("Tavo Connect"));
    const QByteArray storeBefore = ReadFile(storeFile);

    QStringList arguments = {QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("com1"),
                             QStringLiteral("--out"), folder.filePath(QStringLiteral("cli")), QStringLiteral("--print-list")};
    if (asOptions)
        arguments << QStringLiteral("--unit") << QStringList{"mm", "ftin", "m"}.at(unit) << QStringLiteral("--decimal")
                  << (decimalPoint == 1 ? QStringLiteral("comma") : QStringLiteral("point"));
    arguments << QStringLiteral("/ENGLISH"); // the progress lines below are English in every locale
    const CliResult read = RunCli(arguments, HeadlessEnvironment(m_settings->path(), locale));
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QCOMPARE(read.status, QProcess::NormalExit);

    // The same two files, byte for byte; a name without suffix became .dat.
    const QByteArray windowDatBytes = ReadFile(windowDat);
    QVERIFY(!windowDatBytes.isEmpty());
    if (locale.startsWith(QLatin1String("de")))
        QCOMPARE(windowDatBytes.contains(','), decimalPoint == 1); // the locale's decimal character
    QCOMPARE(ReadFile(folder.filePath(QStringLiteral("cli.dat"))), windowDatBytes);
    QCOMPARE(ReadFile(folder.filePath(QStringLiteral("cli.csv"))), ReadFile(folder.filePath(QStringLiteral("window.csv"))));
    // The value list as the window shows it.
    QCOMPARE(read.out, windowList.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // Progress in percentage lines (stderr is no terminal here).
    QVERIFY2(read.err.contains(QStringLiteral("Reading the memory module: 50 %\n")), qPrintable(read.err));
    QVERIFY(read.err.contains(QStringLiteral("Reading the memory module: 100 %\n")));
    // The settings are only read.
    QCOMPARE(ReadFile(storeFile), storeBefore);
}

void TestCommandLine::batteryAndClear()
{
    const auto generated = sim::GenerateModule({2, sim::DefaultRecordCount, std::nullopt});
    sim::ModuleSimulatorOptions options;
    options.image = generated->image;
    sim::ModuleSimulatorHost module(options);
    QVERIFY(module.start());
    StoreSetting(QStringLiteral("Ports/COM4"), module.devicePath());
    StoreSetting(QStringLiteral("interface/port"), QStringLiteral("COM4"));

    const CliResult battery = RunCli({QStringLiteral("battery")}, env());
    QCOMPARE(battery.exitCode, 0);
    QVERIFY2(battery.out.contains(QStringLiteral("the battery of the memory module is OK")), qPrintable(battery.out));

    sim::ModuleFaults low;
    low.lowBattery = true;
    module.setFaults(low);
    const CliResult lowBattery = RunCli({QStringLiteral("battery")}, env());
    QCOMPARE(lowBattery.exitCode, 1);
    QVERIFY2(lowBattery.err.contains(QStringLiteral("The battery of the memory module is low.\n")), qPrintable(lowBattery.err));
    QVERIFY(lowBattery.err.contains(QStringLiteral("COM4 (%1)").arg(module.devicePath())));
    module.setFaults({});

    const CliResult refused = RunCli({QStringLiteral("clear")}, env());
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains(QStringLiteral("--yes")), qPrintable(refused.err));
    QCOMPARE(module.commandCounts().clear, 0);
    QVERIFY(module.image() == generated->image);

    const CliResult cleared = RunCli({QStringLiteral("clear"), QStringLiteral("--yes")}, env());
    QCOMPARE(cleared.exitCode, 0);
    QVERIFY2(cleared.out.contains(QStringLiteral("The memory module has been cleared.")), qPrintable(cleared.out));
    const sim::ModuleImage image = module.image();
    QVERIFY(std::all_of(image.begin(), image.end(), [](quint8 byte) { return byte == 0; }));
    // The cleared module is read as empty: said so, no list, no files.
    QTemporaryDir emptied;
    const QString dat = emptied.filePath(QStringLiteral("empty.dat"));
    const CliResult readEmpty = RunCli({QStringLiteral("read"), QStringLiteral("--print-list"), QStringLiteral("--out"), dat}, env());
    QCOMPARE(readEmpty.exitCode, 0);
    QVERIFY2(readEmpty.err.contains(QStringLiteral("The memory module holds no values.")), qPrintable(readEmpty.err));
    QVERIFY2(readEmpty.out.trimmed().isEmpty(), qPrintable(readEmpty.out));
    QVERIFY(QDir(emptied.path()).isEmpty());

    sim::ModuleFaults silent;
    silent.silent = true;
    module.setFaults(silent);
    const CliResult noAnswer = RunCli({QStringLiteral("battery")}, env());
    QCOMPARE(noAnswer.exitCode, 1);
    QVERIFY2(noAnswer.err.contains(QStringLiteral("No valid answer from the memory module.")), qPrintable(noAnswer.err));
    const CliResult readNoAnswer = RunCli({QStringLiteral("read"), QStringLiteral("--print-list")}, env());
    QCOMPARE(readNoAnswer.exitCode, 1);
    QVERIFY(readNoAnswer.out.isEmpty());
    QVERIFY(readNoAnswer.err.contains(QStringLiteral("No valid answer from the memory module.")));

    sim::ModuleFaults error;
    error.errorAt = 300;
    error.errorLetter = 'X';
    module.setFaults(error);
    QTemporaryDir folder;
    const CliResult readError =
        RunCli({QStringLiteral("read"), QStringLiteral("--out"), folder.filePath(QStringLiteral("x.dat"))}, env());
    QCOMPARE(readError.exitCode, 1);
    QVERIFY2(readError.err.contains(QStringLiteral("No memory module found.")), qPrintable(readError.err));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("x.dat"))));
}

void TestCommandLine::captureGivesTheListLines_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<bool>("noAck");
    QTest::addColumn<QStringList>("fields"); // of each record, before date and time

    QTest::newRow("protocol 1") << 1 << false << QStringList{"00001;+0012.34;mm", "00002;-0001.50;mm", "00003;+0000.00;mm"};
    QTest::newRow("protocol 2") << 2 << false << QStringList{"00001;+012.3;mm", "00002;-001.5;mm", "00003;+000.0;mm"};
    QTest::newRow("protocol 3") << 3 << false << QStringList{"00001;A+;12,3;mm", "00002;A-;1,5;mm", "00003;A+;,0;mm"};
    QTest::newRow("protocol 3, no ack") << 3 << true << QStringList{"00001;A+;12,3;mm", "00002;A-;1,5;mm", "00003;A+;,0;mm"};
}

void TestCommandLine::captureGivesTheListLines()
{
    QFETCH(int, protocol);
    QFETCH(bool, noAck);
    QFETCH(QStringList, fields);

    sim::OnlineSimulatorHost online(Instrument(sim::OnlineProtocol(protocol), 50, {12.34, -1.5, 0}));
    QVERIFY2(StartOn(online, QStringLiteral("COM2")), qPrintable(online.errorString()));

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("night.csv"));
    QStringList arguments = {QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM2"),
                             QStringLiteral("--protocol"), QString::number(protocol), QStringLiteral("--csv"), csv,
                             QStringLiteral("--count"), QString::number(fields.size())};
    if (noAck)
        arguments << QStringLiteral("--no-ack");
    const CliResult capture = RunCli(arguments, env());
    QVERIFY2(capture.exitCode == 0, qPrintable(capture.err));

    const QStringList records = Lines(ReadFile(csv));
    QCOMPARE(records.size(), fields.size());
    const QStringList echoed = capture.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(echoed.size(), fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const auto record = StampedRecord.match(records.at(i));
        QVERIFY2(record.hasMatch(), qPrintable(records.at(i)));
        QCOMPARE(record.captured(1), fields.at(i));
        // stdout echoes the list line the record was made of.
        const auto line = StampedLine.match(echoed.at(i));
        QVERIFY2(line.hasMatch(), qPrintable(echoed.at(i)));
        QCOMPARE(line.captured(1).simplified().replace(QLatin1Char(' '), QLatin1Char(';')), fields.at(i));
    }
    if (protocol == 2) {
        // The start-up commands of the online window: a reset, then "rest off".
        QList<sim::DeviceCommand> kinds;
        for (const auto &command : online.commands())
            kinds.append(command.kind);
        QVERIFY(kinds.size() >= 2);
        QCOMPARE(kinds.first(), sim::DeviceCommand::Reset);
        QVERIFY(kinds.contains(sim::DeviceCommand::RestOff));
    }
    if (protocol == 3)
        QCOMPARE(online.ackCount() >= fields.size(), !noAck);
    if (noAck)
        QCOMPARE(online.ackCount(), 0);
}

void TestCommandLine::captureReadsTextLines_data()
{
    QTest::addColumn<QByteArray>("line");    // as the instrument sends it, {value} its place
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QStringList>("options"); // what the capture is told of them
    QTest::addColumn<QStringList>("fields");  // the records' value fields

    QTest::newRow("balance") << QByteArray("ST,GS,{value:9} g") << QByteArray("\r\n")
                             << QStringList{"--preset", "balance"} << QStringList{"12,340;g", "-1,500;g"};
    QTest::newRow("bare number, CR") << QByteArray("{value}") << QByteArray("\r")
                                     << QStringList{"--preset", "number", "--line-end", "cr", "--unit", "mm"}
                                     << QStringList{"12,340;mm", "-1,500;mm"};
    QTest::newRow("third field, decimal comma, LF")
        << QByteArray("7;A;{value,};OK") << QByteArray("\n")
        << QStringList{"--preset", "semicolon-field:3", "--line-end", "lf", "--decimal", "comma"}
        << QStringList{"12,340", "-1,500"};
    QTest::newRow("own expression with a unit")
        << QByteArray("M1:{value} N") << QByteArray("\r\n")
        << QStringList{"--pattern", "^M1:(?<value>[-+0-9.]+) (?<unit>N)$"} << QStringList{"12,340;N", "-1,500;N"};
}

// An instrument that sends a line of text per value, captured as the
// online window lists it.
void TestCommandLine::captureReadsTextLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QStringList, options);
    QFETCH(QStringList, fields);

    sim::OnlineSimulatorOptions instrument = Instrument(sim::OnlineProtocol::Text, 50, {12.34, -1.5});
    instrument.engine.textLine = line;
    instrument.engine.lineEnd = lineEnd;
    sim::OnlineSimulatorHost online(instrument);
    QVERIFY2(StartOn(online, QStringLiteral("COM2")), qPrintable(online.errorString()));
    StoreSetting(QStringLiteral("settings/KommaChar"), QStringLiteral(","));

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("lines.csv"));
    const CliResult capture = RunCli(QStringList{QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM2"),
                                                 QStringLiteral("--protocol"), QStringLiteral("text"), QStringLiteral("--csv"),
                                                 csv, QStringLiteral("--count"), QStringLiteral("2")}
                                         + options,
                                     env());
    QVERIFY2(capture.exitCode == 0, qPrintable(capture.err));
    const QStringList records = Lines(ReadFile(csv));
    QCOMPARE(records.size(), fields.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const auto record = StampedRecord.match(records.at(i));
        QVERIFY2(record.hasMatch(), qPrintable(records.at(i)));
        QCOMPARE(record.captured(1), QStringLiteral("%1;").arg(i + 1, 5, 10, QLatin1Char('0')) + fields.at(i));
    }
}

// The same values through the online window, saved, and through a capture
// give the same records, up to the time stamps.
void TestCommandLine::captureRecordsEqualTheWindowsSave()
{
    const QList<double> values{1.25, -3.5, 12.34, 0};
    QTemporaryDir folder;
    const QString captured = folder.filePath(QStringLiteral("captured.csv"));
    {
        sim::OnlineSimulatorHost online(Instrument(sim::OnlineProtocol::One, 50, values));
        QVERIFY(StartOn(online, QStringLiteral("COM2")));
        const CliResult capture = RunCli({QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM2"),
                                          QStringLiteral("--protocol"), QStringLiteral("1"), QStringLiteral("--csv"),
                                          captured, QStringLiteral("--count"), QStringLiteral("4")},
                                         env());
        QVERIFY2(capture.exitCode == 0, qPrintable(capture.err));
    }
    const QString saved = folder.filePath(QStringLiteral("saved.csv"));
    OnlineRun run(sim::OnlineProtocol::One, values, 50);
    run.start();
    QVERIFY(run.waitForLines(4));
    run.window().MSComm1.close();
    while (run.window().measurementList().count() > 4)
        run.window().session().deleteLine(4);
    run.fakes.fileDialogs.fileNames.push_back(saved);
    run.window().mnSave_Click();

    static const QRegularExpression stamp(QStringLiteral(";\\d{4}-\\d\\d-\\d\\d;\\d\\d:\\d\\d:\\d\\d$"));
    const QStringList windowRecords = Lines(ReadFile(saved)).replaceInStrings(stamp, QString());
    QCOMPARE(windowRecords.size(), 4);
    QCOMPARE(Lines(ReadFile(captured)).replaceInStrings(stamp, QString()), windowRecords);
}

// capture --monitor watches the limits the online window stored, with its
// actions and log file: the same stream gives the same log lines there and
// in the window, and each event is told on stderr.
void TestCommandLine::captureMonitorsAsTheWindowDoes()
{
    QTemporaryDir folder;
    const QString notes = folder.filePath(QStringLiteral("actions.txt"));
    const QStringList limits{"20", "-20", "2", "2", "300"};
    QStringList actions;
    for (const char *name : {"upper", "lower", "back", "fault", "recovered"})
        actions << ActionScript(folder, QLatin1String(name), notes);
    const char *limitKeys[] = {"GrenzeOben", "GrenzeUnten", "ToleranzOben", "ToleranzUnten", "ZeitStoerung"};
    for (int i = 0; i < 5; ++i) {
        StoreSetting(QStringLiteral("Onlinemode/") + QLatin1String(limitKeys[i]), limits.at(i));
        StoreSetting(QStringLiteral("Onlinemode/Aktion%1").arg(i + 1), actions.at(i));
    }
    const QString captureLog = folder.filePath(QStringLiteral("capture-log.csv"));
    StoreSetting(QStringLiteral("Onlinemode/Logfile"), captureLog);
    const QStringList events{"Start monitoring " + QString(49, QLatin1Char('*')),
                             "Upper limit exceeded since: <stamp> (+025.0 mm )",
                             "Value within limits",
                             "Below lower limit since: <stamp> (-030.0 mm )",
                             "Value within limits",
                             "Stop monitoring " + QString(49, QLatin1Char('*')),
                             ""};

    QStringList captured;
    {
        sim::OnlineSimulatorHost online(Instrument(sim::OnlineProtocol::Two, 500, MonitoredLevels()));
        QVERIFY(StartOn(online, QStringLiteral("COM2")));
        QProcess capture;
        StartCli(capture,
                 {QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM2"), QStringLiteral("--protocol"),
                  QStringLiteral("2"), QStringLiteral("--csv"), folder.filePath(QStringLiteral("values.csv")),
                  QStringLiteral("--monitor")},
                 env());
        QVERIFY(capture.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return LogTexts(captureLog).size() >= 5; }, RunTimeoutMs));
        QCOMPARE(::kill(pid_t(capture.processId()), SIGTERM), 0);
        QVERIFY(capture.waitForFinished(RunTimeoutMs));
        QCOMPARE(capture.exitCode(), 0);
        captured = LogTexts(captureLog);
        QCOMPARE(captured, events);
        QString told = QString::fromUtf8(capture.readAllStandardError());
        told.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")),
                     QStringLiteral("<stamp>"));
        for (const QString &event : events.mid(0, 6))
            QVERIFY2(told.contains(QStringLiteral("tavo-connect: ") + event + QLatin1Char('\n')), qPrintable(told));
        const auto noted = [&] { return QString::fromUtf8(ReadFile(notes)).split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
        QVERIFY(QTest::qWaitFor([&] { return noted().size() >= 4; }, RunTimeoutMs));
        QCOMPARE(noted(), (QStringList{"upper", "back", "lower", "back"}));
    }

    const QString windowLog = folder.filePath(QStringLiteral("window-log.csv"));
    OnlineRun run(sim::OnlineProtocol::Two, MonitoredLevels(), 500);
    // The window's clock keeps pace with the instrument's.
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&run] { run.fakes.clock.advanceSeconds(0.05); });
    pace.start(50);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(WaitForDevicePanel(w));
    DeviceControlPanel &panel = w.devicePanel();
    panel.OptionLumo[1]->click();
    for (int i = 0; i < 5; ++i) {
        panel.txtLumoGrenze[size_t(i)]->setText(limits.at(i));
        panel.txtLumoAktion[size_t(i)]->setText(actions.at(i));
    }
    panel.txtLogfile->setText(windowLog);
    panel.cmdControl[11]->click();
    QVERIFY(QTest::qWaitFor([&] { return LogTexts(windowLog).size() >= 5; }, RunTimeoutMs));
    panel.cmdControl[12]->click();
    QCOMPARE(LogTexts(windowLog), captured);
    QStringList started;
    for (const ShellCall &call : run.fakes.shell.calls)
        started << call.file;
    QCOMPARE(started, (QStringList{actions.at(0), actions.at(2), actions.at(1), actions.at(2)}));
}

void TestCommandLine::captureContinuesAnExistingFile()
{
    sim::OnlineSimulatorHost online(Instrument(sim::OnlineProtocol::One, 50, {1.25}));
    QVERIFY(StartOn(online, QStringLiteral("COM2")));
    StoreSetting(QStringLiteral("Onlinemode/Port"), QStringLiteral("COM2"));
    StoreSetting(QStringLiteral("Onlinemode/Protokoll"), QStringLiteral("Protokoll_1"));
    StoreSetting(QStringLiteral("Onlinemode/settings"), QStringLiteral("19200,e,7,2"));

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("log.csv"));
    // An earlier capture that ended in the middle of a record.
    QVERIFY(WriteFile(csv, "00001;+0001.25;mm;2026-01-01;10:00:00\r\n00002;+00"));
    const CliResult capture = RunCli({QStringLiteral("capture"), QStringLiteral("--csv"), csv, QStringLiteral("--count"),
                                      QStringLiteral("2")},
                                     env());
    QVERIFY2(capture.exitCode == 0, qPrintable(capture.err));
    const QStringList records = Lines(ReadFile(csv));
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(0), QStringLiteral("00001;+0001.25;mm;2026-01-01;10:00:00"));
    QCOMPARE(records.at(1), QStringLiteral("00002;+00"));
    // The numbers go on from the last record: none stands in the file twice.
    QVERIFY(records.at(2).startsWith(QStringLiteral("00003;+0001.25;mm;")));
    QVERIFY(records.at(3).startsWith(QStringLiteral("00004;+0001.25;mm;")));
}

void TestCommandLine::stopSignalLeavesACompleteFile_data()
{
    QTest::addColumn<int>("stopSignal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("Ctrl+C") << int(SIGINT);
}

void TestCommandLine::stopSignalLeavesACompleteFile()
{
    QFETCH(int, stopSignal);
    sim::OnlineSimulatorHost online(Instrument(sim::OnlineProtocol::Three, 10));
    QVERIFY(StartOn(online, QStringLiteral("COM5")));

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("stream.csv"));
    QProcess process;
    StartCli(process,
             {QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM5"), QStringLiteral("--protocol"),
              QStringLiteral("3"), QStringLiteral("--csv"), csv, QStringLiteral("--duration"), QStringLiteral("10m")},
             env());
    QVERIFY(process.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return Lines(ReadFile(csv)).size() >= 8; }, RunTimeoutMs));
    QCOMPARE(::kill(pid_t(process.processId()), stopSignal), 0);
    QVERIFY(process.waitForFinished(RunTimeoutMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    const QByteArray bytes = ReadFile(csv);
    QVERIFY(bytes.endsWith("\r\n"));
    const QStringList records = Lines(bytes);
    const QStringList echoed = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(records.size(), echoed.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QVERIFY2(StampedRecord.match(records.at(i)).hasMatch(), qPrintable(records.at(i)));
        QVERIFY(records.at(i).startsWith(QStringLiteral("%1;A").arg(i + 1, 5, 10, QLatin1Char('0'))));
    }
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("Values written: %1").arg(records.size())));
}

void TestCommandLine::durationEndsCapture()
{
    sim::OnlineSimulatorHost online(Instrument(sim::OnlineProtocol::One, 50));
    QVERIFY(StartOn(online, QStringLiteral("COM2")));
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("short.csv"));
    const CliResult capture = RunCli({QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM2"),
                                      QStringLiteral("--protocol"), QStringLiteral("1"), QStringLiteral("--csv"), csv,
                                      QStringLiteral("--duration"), QStringLiteral("1s")},
                                     env());
    QVERIFY2(capture.exitCode == 0, qPrintable(capture.err));
    const QStringList records = Lines(ReadFile(csv));
    QVERIFY(!records.isEmpty());
    for (const QString &record : records)
        QVERIFY2(StampedRecord.match(record).hasMatch(), qPrintable(record));
}

void TestCommandLine::lostDeviceIsWaitedFor_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("protocol 1") << 1;
    QTest::newRow("protocol 2, reset again") << 2;
}

// A pulled cable: the capture says so, waits, opens the same stable name once
// the adapter is back (at a new device number) and goes on numbering.
void TestCommandLine::lostDeviceIsWaitedFor()
{
    QFETCH(int, protocol);
    sim::OnlineSimulatorOptions options;
    options.engine.protocol = sim::OnlineProtocol(protocol);
    for (int i = 1; i <= 1000; ++i)
        options.engine.values.append(i);
    options.engine.intervalMs = 300; // longer than a receive step: the capture keeps up
    sim::OnlineSimulatorHost online(options);
    QVERIFY(online.start());
    StableDeviceName name;
    QVERIFY(name.pointTo(online.devicePath()));
    StoreSetting(QStringLiteral("Ports/COM6"), name.path());

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("lost.csv"));
    QProcess process;
    StartCli(process,
             {QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM6"), QStringLiteral("--protocol"),
              QString::number(protocol), QStringLiteral("--csv"), csv},
             env());
    QVERIFY(process.waitForStarted());
    QString err;
    const auto saying = [&](const QString &text) {
        return QTest::qWaitFor(
            [&] {
                err += QString::fromUtf8(process.readAllStandardError());
                return err.contains(text);
            },
            RunTimeoutMs);
    };
    const auto records = [&] { return Lines(ReadFile(csv)); };
    QVERIFY(QTest::qWaitFor([&] { return records().size() >= 3; }, RunTimeoutMs));

    // Pulled between two values, so none is left on the line.
    QVERIFY(QTest::qWaitFor([&] { return online.unplugAfter(int(records().size())); }, RunTimeoutMs));
    name.remove();
    QVERIFY2(saying(QStringLiteral("COM6 (%1): The connection to the device was lost.").arg(name.path())),
             qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("The program tries once a second to open %1 again.").arg(name.path())),
             qPrintable(err));
    const qsizetype before = records().size();
    QTest::qWait(1500);
    QCOMPARE(process.state(), QProcess::Running);

    online.clearRecords();
    QVERIFY(online.plugIn());
    QVERIFY(name.pointTo(online.devicePath()));
    QVERIFY2(saying(QStringLiteral("Connection to the device restored (COM6, %1)").arg(name.path())), qPrintable(err));
    QVERIFY(QTest::qWaitFor([&] { return records().size() >= before + 3; }, RunTimeoutMs));
    if (protocol == 2) {
        // The instrument is reset and set to send as at the start.
        const QList<sim::RecognisedCommand> commands = online.commands();
        QVERIFY(!commands.isEmpty());
        QCOMPARE(commands.first().kind, sim::DeviceCommand::Reset);
    }

    QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
    QVERIFY(process.waitForFinished(RunTimeoutMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray bytes = ReadFile(csv);
    QVERIFY(bytes.endsWith("\r\n"));
    const QStringList lines = Lines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(StampedRecord.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        const QStringList fields = lines.at(i).split(QLatin1Char(';'));
        // Numbered on, none twice; the first protocol's values in the instrument's order.
        QCOMPARE(fields.at(0).toInt(), i + 1);
        if (protocol == 1)
            QCOMPARE(fields.at(1).toDouble(), double(i + 1));
    }
}

void TestCommandLine::lostModuleEndsRead()
{
    const auto generated = sim::GenerateModule({1, sim::DefaultRecordCount, std::nullopt});
    sim::ModuleSimulatorOptions options;
    options.image = generated->image;
    options.baud = 9600; // slow enough to pull the plug in the middle
    sim::ModuleSimulatorHost module(options);
    QVERIFY(module.start());
    const QString device = module.devicePath();
    StoreSetting(QStringLiteral("Ports/COM8"), device);
    QTemporaryDir folder;
    QProcess process;
    StartCli(process,
             {QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("COM8"), QStringLiteral("--out"),
              folder.filePath(QStringLiteral("cut.dat"))},
             env());
    QString err;
    QVERIFY(QTest::qWaitFor(
        [&] {
            err += QString::fromUtf8(process.readAllStandardError());
            return err.contains(QStringLiteral(": 10 %"));
        },
        RunTimeoutMs));
    module.stop();
    QVERIFY(process.waitForFinished(RunTimeoutMs));
    err += QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("COM8 (%1): The connection to the device was lost.").arg(device)), qPrintable(err));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("cut.dat"))));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("cut.csv"))));
}

void TestCommandLine::capturePublishesEachValue_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("protocol 1") << 1 << QStringList{"+0012.34 mm", "-0001.50 mm", "+0000.00 mm"} << QList<double>{12.34, -1.5, 0};
    QTest::newRow("protocol 2") << 2 << QStringList{"+012.3 mm", "-001.5 mm", "+000.0 mm"} << QList<double>{12.3, -1.5, 0};
    QTest::newRow("protocol 3") << 3 << QStringList{"A+ 12,3 mm", "A- 1,5 mm", "A+ ,0 mm"} << QList<double>{12.3, -1.5, 0};
}

// Each value the capture writes reaches a subscriber, in order, with the
// list's number, its text, the number it shows, the unit and the time.
void TestCommandLine::capturePublishesEachValue()
{
    QFETCH(int, protocol);
    QFETCH(QStringList, texts);
    QFETCH(QList<double>, values);
    MosquittoBroker broker;
    QVERIFY2(broker.start(), qPrintable(broker.error()));
    MqttSubscriber subscriber;
    QVERIFY(subscriber.connectTo(broker.port()));

    sim::OnlineSimulatorHost online(Instrument(sim::OnlineProtocol(protocol), 50, {12.34, -1.5, 0}));
    QVERIFY2(StartOn(online, QStringLiteral("COM2")), qPrintable(online.errorString()));

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("published.csv"));
    const CliResult capture = RunCli({QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM2"),
                                      QStringLiteral("--protocol"), QString::number(protocol), QStringLiteral("--csv"), csv,
                                      QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--mqtt"),
                                      QStringLiteral("127.0.0.1:%1").arg(broker.port()), QStringLiteral("--topic-prefix"),
                                      QStringLiteral("plant/hall 2")},
                                     env());
    QVERIFY2(capture.exitCode == 0, qPrintable(capture.err));
    const QByteArray base = "plant/hall_2/protocol-" + QByteArray::number(protocol) + "/COM2/";
    QVERIFY2(capture.err.contains(QStringLiteral("Publishing to %1value (127.0.0.1:%2)").arg(QString::fromUtf8(base)).arg(broker.port())),
             qPrintable(capture.err));
    QVERIFY2(capture.err.contains(QStringLiteral("Connected to the broker 127.0.0.1:%1.").arg(broker.port())), qPrintable(capture.err));

    QVERIFY(subscriber.waitFor(base + "value", 3));
    const QStringList records = Lines(ReadFile(csv));
    const auto published = subscriber.messagesOn(base + "value");
    QCOMPARE(published.size(), 3);
    const QRegularExpression isoTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d$"));
    for (int i = 0; i < 3; ++i) {
        const QJsonObject json = QJsonDocument::fromJson(published.at(i).payload).object();
        QCOMPARE(json.value(QStringLiteral("seq")).toInt(), i + 1);
        QCOMPARE(json.value(QStringLiteral("number")).toInt(), i + 1);
        // As the list shows it; protocol 3 pads the number to its width.
        QCOMPARE(json.value(QStringLiteral("text")).toString().simplified(), texts.at(i));
        QCOMPARE(json.value(QStringLiteral("value")).toDouble(), values.at(i));
        QCOMPARE(json.value(QStringLiteral("unit")).toString(), QStringLiteral("mm"));
        QCOMPARE(json.value(QStringLiteral("protocol")).toInt(), protocol);
        const QString time = json.value(QStringLiteral("time")).toString();
        QVERIFY2(isoTime.match(time).hasMatch(), qPrintable(time));
        // The same moment as the file's record.
        const QString recordStamp = records.at(i).section(QLatin1Char(';'), -2).replace(QLatin1Char(';'), QLatin1Char('T'));
        QCOMPARE(time.left(19), recordStamp);
    }
    // Online while it ran, offline once it ended (which reaches the
    // subscriber a moment after the program), and kept for later subscribers.
    QVERIFY(subscriber.waitFor(base + "status", 2));
    const auto status = subscriber.messagesOn(base + "status");
    QCOMPARE(status.first().payload, QByteArray("online"));
    QCOMPARE(status.last().payload, QByteArray("offline"));
}

void TestCommandLine::killedCaptureLeavesItsLastWill()
{
    MosquittoBroker broker;
    QVERIFY2(broker.start(), qPrintable(broker.error()));
    MqttSubscriber subscriber;
    QVERIFY(subscriber.connectTo(broker.port()));
    sim::OnlineSimulatorHost online(Instrument(sim::OnlineProtocol::One, 50));
    QVERIFY(StartOn(online, QStringLiteral("COM3")));

    QTemporaryDir folder;
    QProcess process;
    StartCli(process,
             {QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM3"), QStringLiteral("--protocol"),
              QStringLiteral("1"), QStringLiteral("--csv"), folder.filePath(QStringLiteral("k.csv")), QStringLiteral("--mqtt"),
              QStringLiteral("127.0.0.1:%1").arg(broker.port())},
             env());
    QVERIFY(process.waitForStarted());
    const QByteArray status = "tavo/protocol-1/COM3/status";
    QVERIFY(subscriber.waitFor("tavo/protocol-1/COM3/value", 3, RunTimeoutMs));
    QCOMPARE(subscriber.messagesOn(status).last().payload, QByteArray("online"));
    process.kill(); // no orderly goodbye: the broker tells the will
    QVERIFY(process.waitForFinished(RunTimeoutMs));
    QVERIFY(subscriber.waitFor(status, 2, RunTimeoutMs));
    QCOMPARE(subscriber.messagesOn(status).last().payload, QByteArray("offline"));
}

// The file is the safe copy: a broker that turns the capture away is told
// about, and the values are written all the same.
void TestCommandLine::refusedBrokerDoesNotStopTheCapture()
{
    MosquittoBroker broker({QStringLiteral("bench"), QStringLiteral("s3cret"), false});
    QVERIFY2(broker.start(), qPrintable(broker.error()));
    StoreSetting(QStringLiteral("MQTT/User"), QStringLiteral("bench"));
    StoreSetting(QStringLiteral("MQTT/Password"), QStringLiteral("guessed"));
    sim::OnlineSimulatorHost online(Instrument(sim::OnlineProtocol::One, 50));
    QVERIFY(StartOn(online, QStringLiteral("COM3")));

    // The trace is written to the working folder.
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("r.csv"));
    QProcess process;
    process.setWorkingDirectory(folder.path());
    StartCli(process,
             {QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM3"), QStringLiteral("--protocol"),
              QStringLiteral("1"), QStringLiteral("--csv"), csv, QStringLiteral("--count"), QStringLiteral("5"),
              QStringLiteral("--mqtt"), QStringLiteral("127.0.0.1:%1").arg(broker.port()), QStringLiteral("/DEBUG")},
             env());
    QVERIFY(process.waitForFinished(RunTimeoutMs));
    CliResult capture;
    capture.exitCode = process.exitCode();
    capture.err = QString::fromUtf8(process.readAllStandardError());
    const QString trace = folder.filePath(QStringLiteral("debug.txt"));
    QVERIFY2(capture.exitCode == 0, qPrintable(capture.err));
    QCOMPARE(Lines(ReadFile(csv)).size(), 5);
    QVERIFY2(capture.err.contains(QStringLiteral("The broker 127.0.0.1:%1 did not accept the user name or password (not authorised).")
                                      .arg(broker.port())),
             qPrintable(capture.err));
    QVERIFY2(capture.err.contains(QStringLiteral("Messages not sent to the broker: 5")), qPrintable(capture.err));
    const QByteArray traced = ReadFile(trace);
    QVERIFY(traced.contains("Benutzer bench"));
    QVERIFY(!traced.contains("guessed")); // the password stays out of the trace
}

void TestCommandLine::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("told");

    QTest::newRow("unknown command") << QStringList{"raed"} << "Unknown command: \"raed\"";
    QTest::newRow("options before the command") << QStringList{"--port", "COM1", "read", "--print-list"}
                                                << "The command comes first, its options after it: tavo-connect read --port COM1 --print-list";
    QTest::newRow("lone dash") << QStringList{"-"} << "Unknown switch: \"-\"";
    QTest::newRow("unknown switch first") << QStringList{"--frobnicate"} << "Unknown switch: \"--frobnicate\"";
    QTest::newRow("empty first argument") << QStringList{""} << "Unknown command: \"\"";
    QTest::newRow("empty argument after a command") << QStringList{"ports", ""} << "Unknown switch: \"\"";
    QTest::newRow("unknown option") << QStringList{"read", "--bogus"} << "Unknown option 'bogus'";
    QTest::newRow("option without value") << QStringList{"read", "--port"} << "Missing value after '--port'";
    QTest::newRow("unknown switch") << QStringList{"read", "--port", "COM1", "--print-list", "/LOUD"} << "Unknown switch: \"/LOUD\"";
    QTest::newRow("no output") << QStringList{"read", "--port", "COM1"} << "Give --out FILE.dat or --print-list.";
    QTest::newRow("port name") << QStringList{"read", "--port", "COM33", "--print-list"} << "Invalid value: --port \"COM33\"";
    QTest::newRow("port text") << QStringList{"battery", "--port", "ttyUSB0"} << "Invalid value: --port \"ttyUSB0\"";
    QTest::newRow("unit") << QStringList{"read", "--port", "COM1", "--print-list", "--unit", "cm"} << "Invalid value: --unit \"cm\"";
    QTest::newRow("decimal") << QStringList{"read", "--port", "COM1", "--print-list", "--decimal", ";"} << "Invalid value: --decimal \";\"";
    QTest::newRow("protocol") << QStringList{"capture", "--port", "COM1", "--protocol", "4", "--csv", "x.csv"} << "Invalid value: --protocol \"4\"";
    QTest::newRow("parameters") << QStringList{"capture", "--port", "COM1", "--protocol", "1", "--csv", "x.csv", "--parameters", "9600,q,8,1"}
                                << "Invalid value: --parameters \"9600,q,8,1\"";
    QTest::newRow("no csv") << QStringList{"capture", "--port", "COM1", "--protocol", "1"} << "Invalid value: --csv \"\"";
    QTest::newRow("count") << QStringList{"capture", "--port", "COM1", "--protocol", "1", "--csv", "x.csv", "--count", "0"}
                           << "Invalid value: --count \"0\"";
    QTest::newRow("duration") << QStringList{"capture", "--port", "COM1", "--protocol", "1", "--csv", "x.csv", "--duration", "2x"}
                              << "Invalid value: --duration \"2x\"";
    QTest::newRow("no port") << QStringList{"battery"} << "No port is given.";
    QTest::newRow("no protocol") << QStringList{"capture", "--port", "COM1", "--csv", "x.csv"} << "No protocol is given.";
    QTest::newRow("clear unconfirmed") << QStringList{"clear", "--port", "COM1"} << "Add --yes to clear it.";
    QTest::newRow("broker port") << QStringList{"capture", "--port", "COM1", "--protocol", "1", "--csv", "x.csv", "--mqtt", "broker:99999"}
                                 << "Give the broker as HOST or HOST:PORT (port 1 to 65535). --mqtt broker:99999";
    QTest::newRow("broker host") << QStringList{"capture", "--port", "COM1", "--protocol", "1", "--csv", "x.csv", "--mqtt", ":1883"}
                                 << "Give the broker as HOST or HOST:PORT";
    QTest::newRow("prefix alone") << QStringList{"capture", "--port", "COM1", "--protocol", "1", "--csv", "x.csv", "--topic-prefix", "p"}
                                  << "--topic-prefix needs --mqtt.";
    QTest::newRow("monitor without device control")
        << QStringList{"capture", "--port", "COM1", "--protocol", "3", "--csv", "x.csv", "--monitor"}
        << "--monitor watches the instruments of the second protocol only.";
    const QStringList text = {"capture", "--port", "COM1", "--protocol", "text", "--csv", "x.csv"};
    QTest::newRow("text option of another protocol")
        << QStringList{"capture", "--port", "COM1", "--protocol", "1", "--csv", "x.csv", "--unit", "g"}
        << "--pattern, --preset, --line-end, --decimal, --unit, --request and --interval need --protocol text.";
    QTest::newRow("preset") << text + QStringList{"--preset", "scale"} << "Invalid value: --preset \"scale\" (number, ";
    QTest::newRow("field of a preset") << text + QStringList{"--preset", "comma-field:0"}
                                       << "Invalid value: --preset \"comma-field:0\"";
    QTest::newRow("expression that does not compile")
        << text + QStringList{"--pattern", "(?<value>\\d+"}
        << "Invalid value: --pattern \"(?<value>\\d+\" (missing closing parenthesis, position 13)";
    QTest::newRow("expression without a value group") << text + QStringList{"--pattern", "(\\d+)"}
                                                      << "Invalid value: --pattern \"(\\d+)\" ((?<value>...))";
    QTest::newRow("line end") << text + QStringList{"--line-end", "crcr"} << "Invalid value: --line-end \"crcr\"";
    QTest::newRow("decimal mark") << text + QStringList{"--decimal", "both"} << "Invalid value: --decimal \"both\"";
    QTest::newRow("request interval") << text + QStringList{"--interval", "86401"}
                                      << "Invalid value: --interval \"86401\" (0 ... 86400)";
    QTest::newRow("negative request interval") << text + QStringList{"--interval", "-5"}
                                               << "Invalid value: --interval \"-5\"";
}

void TestCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, told);
    QTemporaryDir folder;
    QProcess process;
    process.setWorkingDirectory(folder.path());
    StartCli(process, arguments, env());
    QVERIFY(process.waitForFinished(RunTimeoutMs));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(err.startsWith(QStringLiteral("tavo-connect: ")), qPrintable(err));
    QVERIFY2(err.contains(told), qPrintable(err));
    QVERIFY(process.readAllStandardOutput().isEmpty());
    QVERIFY(QDir(folder.path()).isEmpty()); // no file written
}

void TestCommandLine::textLineOptionsChangeTheStoredSettings_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<TextLineSettings>("expected"); // from the stored ones below

    TextLineSettings stored = TextLineSettings::Defaults();
    stored.unit = QStringLiteral("g");
    stored.request = QStringLiteral("P\\r\\n");
    stored.requestInterval = 5;
    QTest::newRow("none: the stored settings") << QStringList{} << stored;

    TextLineSettings preset = stored;
    preset.preset = QStringLiteral("semicolon-field");
    preset.field = 4;
    preset.pattern = TextLinePresetExpression(preset.preset, 4);
    QTest::newRow("preset with a field") << QStringList{"--preset", "semicolon-field:4"} << preset;

    TextLineSettings pattern = stored;
    pattern.preset.clear();
    pattern.pattern = QStringLiteral(R"(^W(?<value>\d+)$)");
    QTest::newRow("the expression wins over the preset")
        << QStringList{"--preset", "balance", "--pattern", R"(^W(?<value>\d+)$)"} << pattern;

    TextLineSettings all = stored;
    all.lineEnd = LineEnd::Character;
    all.endCharacter = QChar(0x03);
    all.decimalMark = DecimalMark::Comma;
    all.unit = QStringLiteral("mm");
    all.request = QStringLiteral(R"(SI\r)");
    all.requestInterval = 0;
    QTest::newRow("every other option")
        << QStringList{"--line-end", R"(\x03)", "--decimal", "comma", "--unit", " mm ", "--request", R"(SI\r)", "--interval", "0"}
        << all;

    TextLineSettings crlf = stored;
    crlf.lineEnd = LineEnd::Cr;
    QTest::newRow("a CR given as a character is the line end CR") << QStringList{"--line-end", R"(\r)"} << crlf;
    crlf.lineEnd = LineEnd::Lf;
    QTest::newRow("any case") << QStringList{"--line-end", "LF"} << crlf;
}

// What the capture hands to the engine of text lines.
void TestCommandLine::textLineOptionsChangeTheStoredSettings()
{
    QFETCH(QStringList, options);
    QFETCH(TextLineSettings, expected);
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    TextLineSettings settings = TextLineSettings::Defaults();
    settings.unit = QStringLiteral("g");
    settings.request = QStringLiteral("P\\r\\n");
    settings.requestInterval = 5;
    CommandOptions parsed(QStringLiteral("capture"));
    QVERIFY(parsed.parse(QStringList{"tavo-connect", "capture"} + options));
    QCOMPARE(ApplyTextLineOptions(ctx, parsed, settings), QString());
    QCOMPARE(settings, expected);

    // A usage error leaves the settings as they were.
    CommandOptions wrong(QStringLiteral("capture"));
    QVERIFY(wrong.parse(QStringList{"tavo-connect", "capture", "--unit", "kg"} + options + QStringList{"--decimal", "both"}));
    QVERIFY(!ApplyTextLineOptions(ctx, wrong, settings).isEmpty());
    QCOMPARE(settings, expected);
}

void TestCommandLine::unusableStoredSettingsAreUsageErrors_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("told");

    QTest::newRow("port never chosen") << "interface/port" << "COM0" << QStringList{"read", "--print-list"} << "No port is given.";
    QTest::newRow("port without number") << "interface/port" << "COMX" << QStringList{"battery"} << "No port is given.";
    QTest::newRow("unknown protocol") << "Onlinemode/Protokoll" << "Protokoll_9"
                                      << QStringList{"capture", "--port", "COM2", "--csv", "x.csv"} << "No protocol is given.";
    const QStringList monitor{"capture", "--port", "COM2", "--protocol", "2", "--csv", "x.csv", "--monitor"};
    QTest::newRow("monitoring limits crossed") << "Onlinemode/GrenzeUnten" << "30" << monitor
                                               << "Invalid monitoring settings.\nThe lower limit must be below the upper "
                                                  "limit, both tolerances must be greater than 0 and the fault time must "
                                                  "be at least 1 second. (Lower limit (Onlinemode/GrenzeUnten): \"30\")";
    QTest::newRow("monitoring fault time not a number") << "Onlinemode/ZeitStoerung" << "five" << monitor
                                                        << "(Fault time (Onlinemode/ZeitStoerung): \"five\")";
}

// A stored value that is of no use gives a clear message, never a crash.
void TestCommandLine::unusableStoredSettingsAreUsageErrors()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, arguments);
    QFETCH(QString, told);
    StoreSetting(key, value);
    StoreSetting(QStringLiteral("settings/Unitsystem"), QStringLiteral("many"));
    const CliResult result = RunCli(arguments, env());
    QCOMPARE(result.status, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(told), qPrintable(result.err));
}

void TestCommandLine::missingDeviceIsAPortFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("read") << QStringList{"read", "--port", "COM7", "--print-list"};
    QTest::newRow("battery") << QStringList{"battery", "--port", "COM7"};
    QTest::newRow("capture") << QStringList{"capture", "--port", "COM7", "--protocol", "2", "--csv", "x.csv"};
}

void TestCommandLine::missingDeviceIsAPortFailure()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    const QString device = folder.filePath(QStringLiteral("ttyUSB9"));
    StoreSetting(QStringLiteral("Ports/COM7"), device);
    QProcess process;
    process.setWorkingDirectory(folder.path());
    StartCli(process, arguments, env());
    QVERIFY(process.waitForFinished(RunTimeoutMs));
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The port, its device and the system's reason.
    QVERIFY2(err.contains(QStringLiteral("tavo-connect: COM7 (%1): The serial port cannot be opened.").arg(device)), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("No such file or directory")), qPrintable(err));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("x.csv"))));
}

void TestCommandLine::messagesInTheChosenLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("languageSwitch");
    QTest::addColumn<QString>("told");

    QTest::newRow("english by default") << "C.UTF-8" << "" << "Unknown switch: \"/LOUD\"";
    QTest::newRow("german switch") << "C.UTF-8" << "/DEUTSCH" << "Unbekannter Schalter: \"/LOUD\"";
    QTest::newRow("french locale") << "fr_FR.UTF-8" << "" << "Option inconnue : \"/LOUD\"";
    QTest::newRow("portuguese locale") << "pt_BR.UTF-8" << "" << "Modificador desconocido: \"/LOUD\"";
    QTest::newRow("english switch over the locale") << "de_DE.UTF-8" << "/english" << "Unknown switch: \"/LOUD\"";
}

void TestCommandLine::messagesInTheChosenLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, languageSwitch);
    QFETCH(QString, told);
    QStringList arguments = {QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("COM1"), QStringLiteral("/LOUD")};
    if (!languageSwitch.isEmpty())
        arguments << languageSwitch;
    const CliResult result = RunCli(arguments, HeadlessEnvironment(m_settings->path(), locale));
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(told), qPrintable(result.err));
}

void TestCommandLine::durations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("milliseconds"); // -1: refused

    QTest::newRow("seconds") << "90s" << qint64(90000);
    QTest::newRow("plain number") << "90" << qint64(90000);
    QTest::newRow("minutes") << "15m" << qint64(900000);
    QTest::newRow("hours") << "2h" << qint64(7200000);
    QTest::newRow("upper case") << "2H" << qint64(7200000);
    QTest::newRow("combined") << "1h30m" << qint64(5400000);
    QTest::newRow("days") << "1d" << qint64(86400000);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("zero") << "0s" << qint64(-1);
    QTest::newRow("negative") << "-5s" << qint64(-1);
    QTest::newRow("unknown unit") << "2x" << qint64(-1);
    QTest::newRow("unit only") << "h" << qint64(-1);
    QTest::newRow("number after unit") << "1h30" << qint64(-1);
    QTest::newRow("decimal") << "1.5h" << qint64(-1);
    QTest::newRow("more than a year") << "400d" << qint64(-1);
}

void TestCommandLine::durations()
{
    QFETCH(QString, text);
    QFETCH(qint64, milliseconds);
    const std::optional<qint64> parsed = ParseDuration(text);
    QCOMPARE(parsed.value_or(-1), milliseconds);
}

QTEST_MAIN(TestCommandLine)
#include "test_commandline.moc"
