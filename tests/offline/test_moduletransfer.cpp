// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "DataFiles.h"
#include "DeviceTable.h"
#include "FakeSeams.h"
#include "Language.h"
#include "ModuleSimulatorHost.h"
#include "ModuleTransfer.h"
#include "PortSetup.h"
#include "PseudoTerminal.h"
#include "RecordingModuleWindow.h"
#include "SerialPort.h"
#include "TestEnvironment.h"
#include "ValueList.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int ReadTimeoutMs = 30000;

QByteArray FullReadOnTheWire()
{
    return QByteArray("$B\r\n$R000\r\n") + QByteArray("$N\r\n").repeated(1023);
}

// Where two command logs part, readable: QCOMPARE shows only their starts.
QString WireDifference(const QByteArray &actual, const QByteArray &expected)
{
    if (actual == expected)
        return QString();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const auto around = [at](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.mid(std::max<qsizetype>(0, at - 12), 40).toPercentEncoding());
    };
    return QStringLiteral("%1 bytes against %2, first difference at %3: \"%4\" against \"%5\"")
        .arg(actual.size())
        .arg(expected.size())
        .arg(at)
        .arg(around(actual), around(expected));
}

QString DataAnswer(quint8 byte)
{
    return QStringLiteral("!R") + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper() + QStringLiteral("\r\n");
}

// The values a generated module means, as value records.
MeasValueArray ExpectedValues(const sim::GeneratedModule &module)
{
    const bool tenths = module.device.layout == sim::Layout::B || module.device.layout == sim::Layout::D
                        || module.device.layout == sim::Layout::E;
    MeasValueArray values{};
    for (const sim::ExpectedRecord &record : module.records) {
        MeasValue &value = values[static_cast<size_t>(record.record)];
        value.ValueMM = record.valueMM;
        value.ValueM = tenths ? qRound(record.valueMM * 10) / 10000.0 : record.valueMM / 1000.0;
        value.Sign = record.sign;
        value.Flag = record.flag.value_or(0);
        value.Mark = record.mark.value_or(0);
        value.NN = record.nn.value_or(QString());
    }
    return values;
}

// The program's side of the line: context, offline port and transfer.
struct Offline
{
    TemporarySettings settings;
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    SerialPort port;
    RecordingModuleWindow window;
    ModuleTransfer transfer{ctx, port, window};

    explicit Offline(const QString &device)
    {
        QLocale::setDefault(QLocale::c());
        ctx.ProgramDirectory = ShippedProgramDirectory();
        QString language = QStringLiteral("english");
        LoadLanguage(ctx, language);
        FillTavoDeviceList(ctx);
        port.Settings = QStringLiteral("9600,n,8,1");
        port.RThreshold = 1;
        QString reason;
        if (!port.open(device, &reason))
            qWarning("%s", qPrintable(reason));
    }

    // Starts a read and lets it run to its end.
    bool read()
    {
        const int before = window.enableAllCalls;
        transfer.BtnRdData_Click();
        return QTest::qWaitFor([&] { return window.enableAllCalls > before; }, ReadTimeoutMs);
    }

    QStringList messages() const { return fakes.messages.texts(); }
};

std::unique_ptr<sim::ModuleSimulatorHost> StartModule(const sim::ModuleImage &image, const sim::ModuleFaults &faults = {})
{
    sim::ModuleSimulatorOptions options;
    options.image = image;
    options.faults = faults;
    auto host = std::make_unique<sim::ModuleSimulatorHost>(options);
    if (!host->start())
        qWarning("simulator: %s", qPrintable(host->errorString()));
    return host;
}

sim::GeneratedModule Generated(int row, int count = sim::DefaultRecordCount)
{
    return *sim::GenerateModule({row, count, std::nullopt});
}

} // namespace

class TestModuleTransfer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completeReadOfEachDevice_data();
    void completeReadOfEachDevice();
    void answersSplitOverSeveralEvents();
    void answerLetterByMode_data();
    void answerLetterByMode();
    void errorLetterEndsTheRead();
    void silenceTimesOut();
    void vanishedDeviceGivesOneMessage();
    void stopDuringARead();
    void failedRecordCheck();
    void identification();
    void wakeUpAnswerIsDiscarded();
    void unsavedValuesBeforeARead();
    void clearingAsksFirst();
};

void TestModuleTransfer::completeReadOfEachDevice_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("row 0, 511 values") << 0 << 250 << 511;
    QTest::newRow("row 1, 511 values") << 1 << 250 << 511;
    QTest::newRow("row 2, 16-bit tenths") << 2 << 250 << 250;
    QTest::newRow("row 3, corrected values") << 3 << 250 << 250;
    QTest::newRow("row 3, 99 announced") << 3 << 99 << 250;
    QTest::newRow("row 4, metres with NN") << 4 << 250 << 250;
    QTest::newRow("row 5, 24-bit tenths") << 5 << 250 << 250;
}

void TestModuleTransfer::completeReadOfEachDevice()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(int, lineCount);
    const sim::GeneratedModule module = Generated(row, count);
    auto host = StartModule(module.image);
    Offline offline(host->devicePath());
    offline.transfer.global_values[300].ValueMM = 4711; // an earlier module's value

    QVERIFY(offline.read());
    const QString difference = WireDifference(host->receivedLog(), FullReadOnTheWire());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    for (int address = 0; address < 1024; ++address)
        QCOMPARE(offline.transfer.global_rcv_data[static_cast<size_t>(address)], DataAnswer(module.image[static_cast<size_t>(address)]));

    QCOMPARE(offline.ctx.TAVO_device, qint16(row));
    QCOMPARE(offline.window.panels[4], offline.ctx.Text(row));
    const int stored = row == 3 ? count : (row <= 1 ? 511 : 250);
    QCOMPARE(offline.window.panels[5], QString::number(stored));
    QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(58)});

    const MeasValueArray expected = ExpectedValues(module);
    for (const sim::ExpectedRecord &record : module.records) {
        QCOMPARE(offline.transfer.global_values[static_cast<size_t>(record.record)].ValueMM, record.valueMM);
        QCOMPARE(offline.transfer.global_values[static_cast<size_t>(record.record)].Sign, record.sign);
    }
    QCOMPARE(offline.window.lines.size(), lineCount);
    QCOMPARE(offline.window.lines, DisplayData(offline.ctx, expected));

    // The controls are back, the list waits to be saved.
    QCOMPARE(offline.window.progress, 0);
    QCOMPARE(offline.window.progressMaximum, 1023);
    QVERIFY(!offline.window.busy);
    QVERIFY(!offline.window.stopVisible);
    QVERIFY(offline.window.saveEnabled);
    QVERIFY(!offline.transfer.global_Saved);
    QCOMPARE(offline.transfer.global_transfer_status, qint16(1));
    QCOMPARE(offline.transfer.global_adr_cnt, qint16(0));

    // The data file holds what the image means.
    QTemporaryDir folder;
    const QString datFile = folder.filePath(QStringLiteral("module.dat"));
    offline.fakes.fileDialogs.fileNames.push_back(datFile);
    QVERIFY(SaveData(offline.ctx, offline.transfer.global_values, offline.transfer.global_Saved));
    QCOMPARE(QString::fromLocal8Bit(ReadFile(datFile)), DatFileLines(offline.ctx, expected).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("module.csv"))));
}

void TestModuleTransfer::answersSplitOverSeveralEvents()
{
    const sim::GeneratedModule module = Generated(2);
    sim::ModuleFaults faults;
    faults.splitPieces = 3;
    auto host = StartModule(module.image, faults);
    Offline offline(host->devicePath());
    QVERIFY(offline.read());
    QCOMPARE(host->receivedLog(), FullReadOnTheWire());
    QCOMPARE(offline.transfer.global_rcv_data[1023], DataAnswer(module.image[1023]));
    QCOMPARE(offline.window.lines, DisplayData(offline.ctx, ExpectedValues(module)));
    QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(58)});
}

void TestModuleTransfer::answerLetterByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("icon");
    const int none = int(MsgIcon::None);
    const int critical = int(MsgIcon::Critical);
    const int information = int(MsgIcon::Information);
    QTest::newRow("clear: O") << 0 << QByteArray("!O\r\n") << 0 << 51 << none;
    QTest::newRow("clear: N") << 0 << QByteArray("!N\r\n") << 1 << 52 << none;
    QTest::newRow("clear: X") << 0 << QByteArray("!X\r\n") << 2 << 53 << none;
    QTest::newRow("clear: B is unknown here") << 0 << QByteArray("!B\r\n") << 5 << 55 << none;
    QTest::newRow("clear: K") << 0 << QByteArray("!K\r\n") << 4 << 54 << none;
    QTest::newRow("battery: O") << 1 << QByteArray("!O\r\n") << 0 << 56 << none;
    QTest::newRow("battery: N") << 1 << QByteArray("!N\r\n") << 1 << 52 << none;
    QTest::newRow("battery: X") << 1 << QByteArray("!X\r\n") << 2 << 53 << none;
    QTest::newRow("battery: B low") << 1 << QByteArray("!B\r\n") << 3 << 57 << none;
    QTest::newRow("battery: K") << 1 << QByteArray("!K\r\n") << 4 << 54 << none;
    QTest::newRow("battery: lower-case o") << 1 << QByteArray("!o\r\n") << 5 << 55 << none;
    QTest::newRow("test: O") << 3 << QByteArray("!O\r\n") << 0 << 59 << information;
    QTest::newRow("test: X") << 3 << QByteArray("!X\r\n") << 0 << 59 << information;
    QTest::newRow("test: B") << 3 << QByteArray("!B\r\n") << 0 << 59 << information;
    QTest::newRow("test: N") << 3 << QByteArray("!N\r\n") << 1 << 50 << critical;
    QTest::newRow("test: K") << 3 << QByteArray("!K\r\n") << 1 << 50 << critical;
    QTest::newRow("test: other") << 3 << QByteArray("!Z\r\n") << 5 << 50 << critical;
    QTest::newRow("read: N") << 2 << QByteArray("!N\r\n") << 1 << 52 << none;
    QTest::newRow("read: X") << 2 << QByteArray("!X\r\n") << 2 << 53 << none;
    QTest::newRow("read: K") << 2 << QByteArray("!K\r\n") << 4 << 54 << none;
    QTest::newRow("read: O is no data") << 2 << QByteArray("!O\r\n") << 5 << 55 << none;
    QTest::newRow("ident: N") << 4 << QByteArray("!N\r\n") << 1 << 52 << none;
    QTest::newRow("ident: X") << 4 << QByteArray("!X\r\n") << 2 << 53 << none;
    QTest::newRow("ident: K") << 4 << QByteArray("!K\r\n") << 4 << 54 << none;
    QTest::newRow("ident: garbage") << 4 << QByteArray("\x01\x02\r\n") << 5 << 55 << none;
    QTest::newRow("a line of one character") << 1 << QByteArray("\n") << 5 << 55 << none;
}

void TestModuleTransfer::answerLetterByMode()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QFETCH(int, text);
    QFETCH(int, icon);
    PseudoTerminal line;
    Offline offline(line.slavePath());
    offline.transfer.global_io_mode = static_cast<qint16>(mode);
    offline.transfer.global_adr_cnt = 7;
    offline.transfer.Timer1().start();
    line.write(answer.chopped(1)); // the line feed follows in a second receive event
    QTest::qWait(30);
    QVERIFY(offline.fakes.messages.shown.isEmpty());
    line.write(answer.right(1));
    QTRY_COMPARE(offline.fakes.messages.shown.size(), 1);
    QCOMPARE(offline.transfer.global_result, qint16(result));
    QCOMPARE(offline.fakes.messages.shown[0].text, offline.ctx.Text(text));
    QCOMPARE(int(offline.fakes.messages.shown[0].icon), icon);
    QVERIFY(!offline.transfer.Timer1().isActive());
    QVERIFY(offline.transfer.global_rcv_txt.isEmpty());
    const bool endsTransfer = mode == 2 || mode == 4;
    QCOMPARE(offline.window.enableAllCalls, endsTransfer ? 1 : 0);
    QCOMPARE(offline.transfer.global_adr_cnt, qint16(endsTransfer ? 0 : 7));
}

void TestModuleTransfer::errorLetterEndsTheRead()
{
    const sim::GeneratedModule module = Generated(2);
    sim::ModuleFaults faults;
    faults.errorAt = 300;
    faults.errorLetter = 'X';
    auto host = StartModule(module.image, faults);
    Offline offline(host->devicePath());
    QVERIFY(offline.read());
    QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(53)});
    QCOMPARE(offline.transfer.global_result, qint16(2));
    QVERIFY(offline.window.lines.isEmpty());
    QCOMPARE(offline.window.progress, 0);
    QCOMPARE(offline.transfer.global_adr_cnt, qint16(0));
    QVERIFY(offline.transfer.global_Saved);
    QVERIFY(!offline.window.busy);
    QCOMPARE(host->commandCounts().readNext, 300);
}

void TestModuleTransfer::silenceTimesOut()
{
    const sim::GeneratedModule module = Generated(0);
    sim::ModuleFaults faults;
    faults.silentFrom = 100;
    auto host = StartModule(module.image, faults);
    Offline offline(host->devicePath());
    QVERIFY(offline.read());
    QCOMPARE(offline.fakes.messages.shown.size(), 1);
    QCOMPARE(offline.fakes.messages.shown[0].text, offline.ctx.Text(50));
    QCOMPARE(offline.fakes.messages.shown[0].icon, MsgIcon::Critical);
    QCOMPARE(offline.fakes.messages.shown[0].title, QStringLiteral("Error Message"));
    QCOMPARE(offline.window.progress, 0);
    QCOMPARE(offline.transfer.global_adr_cnt, qint16(0));
    QVERIFY(!offline.window.busy);
    QVERIFY(!offline.window.stopVisible);
    QVERIFY(offline.window.lines.isEmpty()); // a partial image is not decoded
    QVERIFY(!offline.transfer.Timer1().isActive());

    // No module at all: the battery check times out the same way.
    host->setFaults(sim::ModuleFaults{std::nullopt, 'N', std::nullopt, std::nullopt, true, 1, false});
    offline.transfer.BtnChkBat_Click();
    QTRY_COMPARE_WITH_TIMEOUT(offline.fakes.messages.shown.size(), 2, 5000);
    QCOMPARE(offline.fakes.messages.shown[1].text, offline.ctx.Text(50));
}

// The device vanishes during a read: the transfer ends as interrupted (the
// window tells the user once), and no time-out blames the cable for a port
// the program has closed.
void TestModuleTransfer::vanishedDeviceGivesOneMessage()
{
    auto line = std::make_unique<PseudoTerminal>(); // a module that never answers
    Offline offline(line->slavePath());
    QSignalSpy interrupted(&offline.transfer, &ModuleTransfer::transferInterrupted);
    offline.transfer.BtnRdData_Click();
    QVERIFY(offline.transfer.Timer1().isActive());
    line->hangUp();
    QTRY_VERIFY(!offline.port.PortOpen());
    QVERIFY(!offline.transfer.Timer1().isActive());
    QTest::qWait(ModuleTransfer::AnswerTimeoutMs + 300);
    QCOMPARE(interrupted.count(), 1);
    QVERIFY(offline.fakes.messages.shown.isEmpty());
    QVERIFY(offline.window.enableAllCalls > 0);
    QVERIFY(!offline.window.busy);
    QCOMPARE(offline.window.progress, 0);
    QCOMPARE(offline.transfer.global_adr_cnt, qint16(0));
}

void TestModuleTransfer::stopDuringARead()
{
    const sim::GeneratedModule first = Generated(0);
    auto host = StartModule(first.image);
    Offline offline(host->devicePath());
    QVERIFY(offline.read());
    QCOMPARE(offline.window.lines.size(), 511);

    const sim::GeneratedModule second = Generated(2);
    host->setImage(second.image);
    host->clearRecords();
    offline.fakes.messages.answerNext(MsgAnswer::Discard); // drop the unsaved values
    offline.window.onProgress = [&](int address) {
        if (address == 499) // the user's click comes between two answers
            QMetaObject::invokeMethod(&offline.transfer, &ModuleTransfer::cmdStopRead_Click, Qt::QueuedConnection);
    };
    QVERIFY(offline.read());
    QCOMPARE(host->commandCounts().readNext, 500);
    QCOMPARE(offline.transfer.global_rcv_data[1023], DataAnswer(second.image[500]));
    for (int address = 500; address < 1023; ++address)
        QVERIFY2(offline.transfer.global_rcv_data[static_cast<size_t>(address)].isEmpty(), qPrintable(QString::number(address)));
    // Complete as far as it went; the records not read fail their check.
    QCOMPARE(offline.messages().mid(1), (QStringList{offline.ctx.Text(75), offline.ctx.Text(58), offline.ctx.Text(60)}));
    QCOMPARE(offline.window.lines.size(), 250);
    // Records beyond the stop show nothing of the first module.
    for (int record = 120; record <= 250; ++record)
        QCOMPARE(offline.transfer.global_values[static_cast<size_t>(record)].ValueMM, 0.0);
}

void TestModuleTransfer::failedRecordCheck()
{
    sim::GeneratedModule module = Generated(2);
    module.image[24 + 4 * 9 + 3] ^= 0x10; // the check nibble of record 10
    auto host = StartModule(module.image);
    Offline offline(host->devicePath());
    QVERIFY(offline.read());
    QCOMPARE(offline.messages(), (QStringList{offline.ctx.Text(58), offline.ctx.Text(60)}));
    QCOMPARE(offline.fakes.messages.shown[1].icon, MsgIcon::Critical);
    QCOMPARE(offline.window.lines.size(), 250);
    QCOMPARE(offline.transfer.global_values[9].ValueMM, module.records[8].valueMM);
    QCOMPARE(offline.transfer.global_values[11].ValueMM, 0.0); // decoding stopped at record 10
    QVERIFY(!offline.transfer.global_Saved);
}

void TestModuleTransfer::identification()
{
    const sim::GeneratedModule module = Generated(3, 99);
    auto host = StartModule(module.image);
    Offline offline(host->devicePath());
    QTemporaryDir traceDir;
    offline.ctx.DebugMode = true;
    offline.ctx.DebugFilePath = traceDir.filePath(QStringLiteral("debug.txt"));
    offline.transfer.BtnReadKennung_Click();
    QVERIFY(offline.window.busy);
    QTRY_VERIFY(!offline.window.detectedDevice.isEmpty());
    QCOMPARE(host->receivedLog(), QByteArray("$R000\r\n") + QByteArray("$N\r\n").repeated(4));
    QCOMPARE(offline.window.detectedDevice, offline.ctx.Text(3) + QStringLiteral("\r\n") + offline.ctx.Text(62) + QStringLiteral(" 99"));
    QCOMPARE(offline.ctx.TAVO_device, qint16(3));
    QCOMPARE(offline.window.panels[4], offline.ctx.Text(3));
    QCOMPARE(offline.window.panels[5], QStringLiteral("99"));
    QVERIFY(!offline.window.busy);
    QCOMPARE(offline.transfer.global_adr_cnt, qint16(0));
    QCOMPARE(offline.transfer.global_transfer_status, qint16(1));
    QVERIFY(offline.fakes.messages.shown.isEmpty());
    QCOMPARE(offline.window.disableAllCalls, 0);

    const QStringList trace = QString::fromUtf8(ReadFile(offline.ctx.DebugFilePath)).split(QStringLiteral("\r\n"));
    QVERIFY(trace.contains(QStringLiteral("Trace 0 - <") + DataAnswer(module.image[0]).left(4) + QStringLiteral("<13><10>")));
    QVERIFY(trace.contains(QStringLiteral("Trace 1 - Ident OK erhalten")));
    QVERIFY(trace.contains(QStringLiteral("Trace 2 - >$N<13><10>")));
    QVERIFY(trace.contains(QStringLiteral("Speichermodul einlesen - ReadNxtByte")));
}

void TestModuleTransfer::wakeUpAnswerIsDiscarded()
{
    PseudoTerminal line;
    Offline offline(line.slavePath());
    offline.transfer.global_adr_cnt = 0;
    offline.transfer.global_io_mode = ModuleTransfer::Wakeup;
    line.write("!O\r\n");
    QTest::qWait(100);
    QVERIFY(offline.fakes.messages.shown.isEmpty());
    QCOMPARE(offline.transfer.global_adr_cnt, qint16(0));
    QVERIFY(offline.transfer.global_rcv_txt.isEmpty());

    // The wake-up before every command takes whatever waits off the line.
    line.write("!O\r\n!O\r\n");
    QTest::qWait(20);
    offline.transfer.InitInterface();
    QCOMPARE(line.read(), QByteArray("$B\r\n"));
    QCOMPARE(offline.port.InBufferCount(), 0);
    QCOMPARE(offline.transfer.global_io_mode, qint16(ModuleTransfer::Wakeup));
    QVERIFY(offline.fakes.messages.shown.isEmpty());
}

void TestModuleTransfer::unsavedValuesBeforeARead()
{
    const sim::GeneratedModule module = Generated(2);
    auto host = StartModule(module.image);
    Offline offline(host->devicePath());
    offline.transfer.global_Saved = false;
    offline.window.lines = QStringList{QStringLiteral("001  AA  0001.0 mm")};
    offline.fakes.messages.answerNext(MsgAnswer::Save);
    offline.window.saveResult = SaveResult::failed(QStringLiteral("disk full"));
    offline.transfer.BtnRdData_Click();
    QCOMPARE(offline.window.saveCalls, 1);
    QCOMPARE(offline.messages(), (QStringList{offline.ctx.Text(75), offline.ctx.Text(74) + QStringLiteral("\rdisk full")}));
    QCOMPARE(offline.fakes.messages.shown[0].buttons, MsgButtons::SaveDiscardCancel);
    QCOMPARE(offline.fakes.messages.shown[1].icon, MsgIcon::Critical);
    QTest::qWait(50);
    QCOMPARE(host->receivedLog(), QByteArray()); // no read started
    QVERIFY(!offline.transfer.global_Saved);

    // A cancelled save dialog is the user's choice: no message, no read.
    offline.window.saveResult = SaveResult::notSaved();
    offline.fakes.messages.answerNext(MsgAnswer::Save);
    offline.transfer.BtnRdData_Click();
    QCOMPARE(offline.window.saveCalls, 2);
    QCOMPARE(offline.messages().size(), 3);
    QTest::qWait(50);
    QCOMPARE(host->receivedLog(), QByteArray());

    // Cancel keeps the values and reads nothing.
    offline.fakes.messages.answerNext(MsgAnswer::Cancel);
    offline.transfer.BtnRdData_Click();
    QCOMPARE(offline.window.saveCalls, 2);
    QCOMPARE(offline.window.lines.size(), 1);
    QTest::qWait(50);
    QCOMPARE(host->receivedLog(), QByteArray());

    offline.window.saveResult = SaveResult::saved();
    offline.fakes.messages.answerNext(MsgAnswer::Save);
    QVERIFY(offline.read());
    QCOMPARE(offline.window.saveCalls, 3);
    QCOMPARE(offline.window.lines.size(), 250);
}

void TestModuleTransfer::clearingAsksFirst()
{
    auto host = StartModule(Generated(2).image);
    Offline offline(host->devicePath());
    offline.fakes.messages.answerNext(MsgAnswer::No);
    offline.transfer.BtnDelRam_Click();
    QTest::qWait(50);
    QCOMPARE(host->receivedLog(), QByteArray());
    QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(73)});
    // Its Yes destroys the module's values: Enter answers No, with a warning.
    QCOMPARE(offline.fakes.messages.shown.first().buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(offline.fakes.messages.shown.first().icon, MsgIcon::Warning);

    offline.fakes.messages.answerNext(MsgAnswer::Yes);
    offline.transfer.BtnDelRam_Click();
    QTRY_COMPARE(offline.fakes.messages.shown.size(), 3);
    QCOMPARE(host->receivedLog(), QByteArray("$B\r\n$C\r\n"));
    QCOMPARE(offline.messages().last(), offline.ctx.Text(51));
    QCOMPARE(offline.transfer.global_result, qint16(0));
}

QTEST_GUILESS_MAIN(TestModuleTransfer)
#include "test_moduletransfer.moc"
