// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "AppWindows.h"
#include "FakeSeams.h"
#include "FrmMain.h"
#include "FrmOptionenOnline.h"
#include "KeystrokeOutput.h"
#include "Language.h"
#include "MeasurementList.h"
#include "ModuleSimulatorHost.h"
#include "OnlineRunFixture.h"
#include "OnlineSession.h"
#include "OnlineSimulatorHost.h"
#include "PortMapping.h"
#include "PortReconnector.h"
#include "PseudoTerminal.h"
#include "StableDeviceName.h"
#include "TelegramReceiver.h"
#include "TestEnvironment.h"
#include "DeviceControlPanel.h"
#include "frmOnline.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The alarm colour of the status texts.
const QColor Red(255, 0, 0);
// The retry once a second, the reset pause of the second protocol and a tick.
constexpr int ReturnTimeoutMs = 8000;

// The values 1, 2, 3 ... mm, so each one tells its place in the stream.
QList<double> NumberedValues()
{
    QList<double> values;
    for (int i = 1; i <= 1000; ++i)
        values.append(i);
    return values;
}

// The running number and the value of a list line ("00007 +0007.00 mm ...",
// "00007 A+     7,0 mm ..." with a channel letter and a decimal comma).
std::pair<int, double> NumberAndValue(const QString &line)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{5}) +[A-Z]?([+-]?) *(\\d+(?:[.,]\\d+)?)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return {-1, -1};
    const double magnitude = match.captured(3).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return {match.captured(1).toInt(), match.captured(2) == QLatin1String("-") ? -magnitude : magnitude};
}

// The online window against a simulated instrument on COM2, reached through
// a stable device name.
struct ReconnectRun : OnlineRun
{
    StableDeviceName name;

    explicit ReconnectRun(sim::OnlineProtocol protocol, int intervalMs = 200)
        : OnlineRun(protocol, NumberedValues(), intervalMs)
    {
        name.pointTo(instrument->devicePath());
        AssignSerialDevice(ctx, 2, name.path());
    }

    int count() { return window().measurementList().count(); }
    // Pulls the cable between two values, once the program has every value
    // sent so far (received counts them).
    bool unplugBetweenValues(const std::function<int()> &received)
    {
        const bool pulled = QTest::qWaitFor([&] { return instrument->unplugAfter(received()); }, ArrivalTimeoutMs);
        name.remove();
        return pulled;
    }
    void unplug()
    {
        instrument->unplug();
        name.remove();
    }
    // The adapter back, under a new device number, its stable name pointing there.
    bool plugIn() { return instrument->plugIn() && name.pointTo(instrument->devicePath()); }

    QString waitingText() const { return ctx.Text(840).arg(QStringLiteral("COM2")); }
    bool waitForPanel(const QString &text, int timeoutMs = ReturnTimeoutMs)
    {
        return QTest::qWaitFor([&] { return window().panel(3)->text() == text; }, timeoutMs);
    }
};

QList<bool> ButtonStates(frmOnline &w)
{
    QList<bool> enabled;
    for (const QPushButton *button : w.devicePanel().cmdControl)
        enabled.append(button->isEnabled());
    return enabled;
}

} // namespace

class TestReconnect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listGoesOnAfterTheDeviceReturns_data();
    void listGoesOnAfterTheDeviceReturns();
    void telegramCutByTheLossIsNotMerged();
    void deviceControlGetsItsStartUpCommandsAgain();
    void idleDeviceControlIsResetAsAtTheStart();
    void monitoringLogsTheLossAndTheReturn();
    void keystrokeModeKeepsTyping();
    void userEndsTheWait_data();
    void userEndsTheWait();
    void offlineReadAfterTheDeviceReturns();
};

void TestReconnect::listGoesOnAfterTheDeviceReturns_data()
{
    QTest::addColumn<sim::OnlineProtocol>("protocol");
    QTest::newRow("protocol 1") << sim::OnlineProtocol::One;
    QTest::newRow("protocol 3") << sim::OnlineProtocol::Three;
}

void TestReconnect::listGoesOnAfterTheDeviceReturns()
{
    QFETCH(sim::OnlineProtocol, protocol);
    ReconnectRun run(protocol);
    QTemporaryDir traceFolder;
    run.ctx.DebugFilePath = traceFolder.filePath(QStringLiteral("debug.txt"));
    run.start();
    frmOnline &w = run.window();
    QCOMPARE(w.panel(3)->text(), QStringLiteral("COM2"));
    QVERIFY(run.waitForLines(3));

    QVERIFY(run.unplugBetweenValues([&] { return run.count(); }));
    QVERIFY(run.waitForPanel(run.waitingText(), ArrivalTimeoutMs));
    QVERIFY(w.reconnector().waiting());
    QVERIFY2(w.panel(3)->toolTip().contains(run.name.path()), qPrintable(w.panel(3)->toolTip()));
    QCOMPARE(w.panel(3)->palette().color(QPalette::WindowText), Red);
    const int before = run.count();
    QTest::qWait(1500); // a failed attempt or two
    QVERIFY2(w.reconnector().attempts() >= 1, qPrintable(QStringLiteral("%1 %2 %3 %4").arg(w.reconnector().attempts()).arg(w.reconnector().waiting()).arg(w.MSComm1.PortOpen()).arg(QFileInfo(run.name.path()).symLinkTarget())));
    QVERIFY(run.fakes.messages.shown.isEmpty()); // nothing that waits for a click
    QVERIFY(w.isVisible() && w.isEnabled());
    QCOMPARE(run.count(), before);

    QElapsedTimer back;
    QVERIFY(run.plugIn());
    back.start();
    QVERIFY(QTest::qWaitFor([&] { return run.count() > before; }, ReturnTimeoutMs));
    qInfo("return_to_first_value_ms=%lld", back.elapsed());
    QCOMPARE(w.panel(3)->text(), QStringLiteral("COM2"));
    QCOMPARE(w.panel(3)->toolTip(), run.ctx.Text(65));
    QVERIFY(w.panel(3)->palette().color(QPalette::WindowText) != Red);
    QVERIFY(!w.reconnector().waiting());
    QVERIFY(run.waitForLines(before + 3));

    // Numbered on, the values in the instrument's order: none lost, none twice.
    const QStringList lines = run.lines();
    for (int i = 0; i < lines.size(); ++i) {
        const auto [number, value] = NumberAndValue(lines.at(i));
        QVERIFY2(number == i + 1 && value == i + 1, qPrintable(lines.at(i)));
    }
    QCOMPARE(w.session().counter(), qint64(lines.size()));
    QVERIFY(run.fakes.messages.shown.isEmpty());

    // The engineers' trace tells of the loss and the return.
    const QString trace = QString::fromLocal8Bit(ReadFile(run.ctx.DebugFilePath));
    const qsizetype lost = trace.indexOf(QStringLiteral("Sub frmOnline.MSComm1: Gerät verloren, neuer Versuch jede Sekunde: "));
    const qsizetype returned = trace.indexOf(QStringLiteral("Sub frmOnline.MSComm1: Gerät wieder da, %1 geöffnet").arg(run.name.path()));
    QVERIFY2(lost >= 0 && returned > lost, qPrintable(trace.right(600)));
}

// A device that went on sending while its cable was out: the start of a
// telegram before the loss and the end of another after the return would
// make a value no one measured.
void TestReconnect::telegramCutByTheLossIsNotMerged()
{
    ReconnectRun run(sim::OnlineProtocol::One);
    run.unplug();
    auto line = std::make_unique<PseudoTerminal>();
    QVERIFY(run.name.pointTo(line->slavePath()));
    run.start();
    frmOnline &w = run.window();
    QVERIFY(w.MSComm1.PortOpen());
    line->write("\r\n+0001.00mm\r\n+0002");
    QVERIFY(run.waitForLines(1));
    QTest::qWait(300); // the cut telegram is taken in too
    line->hangUp();
    run.name.remove();
    QVERIFY(run.waitForPanel(run.waitingText(), ArrivalTimeoutMs));

    line = std::make_unique<PseudoTerminal>();
    QVERIFY(run.name.pointTo(line->slavePath()));
    QVERIFY(run.waitForPanel(QStringLiteral("COM2")));
    line->write("5.00mm\r\n+0003.00mm\r\n");
    QVERIFY(run.waitForLines(2));
    QTest::qWait(300);
    const QStringList lines = run.lines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(NumberAndValue(lines.at(0)), (std::pair<int, double>{1, 1}));
    QCOMPARE(NumberAndValue(lines.at(1)), (std::pair<int, double>{2, 3}));
}

void TestReconnect::deviceControlGetsItsStartUpCommandsAgain()
{
    ReconnectRun run(sim::OnlineProtocol::Two, 100);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(WaitForDevicePanel(w));
    FastClock clock(run.fakes.clock);
    w.devicePanel().txtLumoIntervall->setText(QStringLiteral("1"));
    QTest::mouseClick(w.devicePanel().cmdControl[7], Qt::LeftButton);
    QVERIFY(run.waitForLines(3));
    const QList<bool> seriesButtons = ButtonStates(w);
    QVERIFY(!seriesButtons.at(0) && !seriesButtons.at(7) && seriesButtons.at(8));

    run.unplug();
    QVERIFY(run.waitForPanel(run.waitingText(), ArrivalTimeoutMs));
    run.instrument->clearRecords();
    QTest::qWait(1200);
    const int before = run.count();
    QVERIFY(w.devicePanel().cmdControl[8]->isEnabled()); // the series still runs

    QVERIFY(run.plugIn());
    QVERIFY(run.waitForPanel(QStringLiteral("COM2")));
    QVERIFY(QTest::qWaitFor([&] { return run.count() > before + 2; }, ReturnTimeoutMs));
    QList<sim::DeviceCommand> commands;
    for (const sim::RecognisedCommand &command : run.instrument->commands())
        commands.append(command.kind);
    // Out of rest; no reset, which would clear a zero offset under the
    // running series.
    QCOMPARE(commands, QList<sim::DeviceCommand>{sim::DeviceCommand::RestOff});
    // The panel stays as the running series has it.
    QCOMPARE(ButtonStates(w), seriesButtons);
    QCOMPARE(w.devicePanel().lblOnline[9]->text(), run.ctx.Text(645));

    const QStringList lines = run.lines();
    double last = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const auto [number, value] = NumberAndValue(lines.at(i));
        QVERIFY2(number == i + 1 && value >= last, qPrintable(lines.at(i)));
        last = value;
    }
    QVERIFY2(NumberAndValue(lines.at(before)).second > NumberAndValue(lines.at(before - 1)).second,
             qPrintable(lines.at(before)));
    QVERIFY(run.fakes.messages.shown.isEmpty());
}

void TestReconnect::idleDeviceControlIsResetAsAtTheStart()
{
    ReconnectRun run(sim::OnlineProtocol::Two, 100);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(WaitForDevicePanel(w));
    QTest::mouseClick(w.devicePanel().cmdControl[2], Qt::LeftButton); // "Ruhe ein": the device rests
    QVERIFY(!w.devicePanel().cmdControl[2]->isEnabled() && w.devicePanel().cmdControl[5]->isEnabled());
    run.unplug();
    QVERIFY(run.waitForPanel(run.waitingText(), ArrivalTimeoutMs));
    run.instrument->clearRecords();
    w.txtAnzeige->clear();
    QVERIFY(run.plugIn());
    QVERIFY(run.waitForPanel(QStringLiteral("COM2")));
    QVERIFY(QTest::qWaitFor([&] { return !w.txtAnzeige->text().isEmpty(); }, ReturnTimeoutMs));
    QVERIFY(WaitForDevicePanel(w));
    QList<sim::DeviceCommand> commands;
    for (const sim::RecognisedCommand &command : run.instrument->commands())
        commands.append(command.kind);
    // The reset, then "Ruhe aus" (after the status reply and after the pause).
    QVERIFY(commands.size() >= 2);
    QCOMPARE(commands.first(), sim::DeviceCommand::Reset);
    for (qsizetype i = 1; i < commands.size(); ++i)
        QCOMPARE(commands.at(i), sim::DeviceCommand::RestOff);
    // The buttons as after the start-up reset.
    QVERIFY(w.devicePanel().cmdControl[2]->isEnabled() && !w.devicePanel().cmdControl[5]->isEnabled());
    QVERIFY(w.devicePanel().cmdControl[0]->isEnabled());
    QVERIFY(run.fakes.messages.shown.isEmpty());
}

// The loss and the return are events of the monitoring log; the gap between
// them is the disturbance the freshness rule makes of it, nothing more.
void TestReconnect::monitoringLogsTheLossAndTheReturn()
{
    ReconnectRun run(sim::OnlineProtocol::Two, 100);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(WaitForDevicePanel(w));
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("night.csv"));
    QTest::mouseClick(w.devicePanel().OptionLumo[1], Qt::LeftButton);
    w.devicePanel().txtLumoGrenze[0]->setText(QStringLiteral("5000"));
    w.devicePanel().txtLumoGrenze[1]->setText(QStringLiteral("-5000"));
    w.devicePanel().txtLumoGrenze[4]->setText(QStringLiteral("2"));
    w.devicePanel().txtLogfile->setText(log);
    FastClock clock(run.fakes.clock);
    QTest::mouseClick(w.devicePanel().cmdControl[11], Qt::LeftButton);
    QVERIFY(w.devicePanel().cmdControl[12]->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return !w.txtAnzeige->text().isEmpty(); }, ArrivalTimeoutMs));

    run.unplug();
    QVERIFY(run.waitForPanel(run.waitingText(), ArrivalTimeoutMs));
    QVERIFY(QTest::qWaitFor([&] { return w.devicePanel().lblOnline[9]->text().startsWith(run.ctx.Text(663)); }, ArrivalTimeoutMs));
    QVERIFY(run.plugIn());
    QVERIFY(run.waitForPanel(QStringLiteral("COM2")));
    QVERIFY(QTest::qWaitFor([&] { return w.devicePanel().lblOnline[9]->text() == run.ctx.Text(660); }, ReturnTimeoutMs));
    QVERIFY(w.devicePanel().cmdControl[12]->isEnabled());
    QTest::mouseClick(w.devicePanel().cmdControl[12], Qt::LeftButton);

    QStringList events;
    for (const QString &line : QString::fromLocal8Bit(ReadFile(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        events.append(line.mid(QStringLiteral("2026-03-08 16:06:00: ").size()));
    const QString port = QStringLiteral("COM2");
    QCOMPARE(events.size(), 6);
    QVERIFY(events.at(0).startsWith(run.ctx.Text(650)));
    QCOMPARE(events.at(1), run.ctx.Text(841).arg(port, run.name.path()));
    QVERIFY(events.at(2).startsWith(run.ctx.Text(663)));
    QCOMPARE(events.at(3), run.ctx.Text(842).arg(port, run.name.path()));
    QCOMPARE(events.at(4), run.ctx.Text(668));
    QVERIFY(events.at(5).startsWith(run.ctx.Text(651)));
    QVERIFY(run.fakes.messages.shown.isEmpty());
}

void TestReconnect::keystrokeModeKeepsTyping()
{
    ReconnectRun run(sim::OnlineProtocol::One);
    run.start();
    frmOnline &w = run.window();
    w.mnuSend->trigger();
    QVERIFY(w.mnuSend->isChecked());
    QVERIFY(QTest::qWaitFor([&] { return run.typed.size() >= 2; }, ArrivalTimeoutMs));
    QVERIFY(run.unplugBetweenValues([&] { return int(run.typed.size()); }));
    QVERIFY(run.waitForPanel(run.waitingText(), ArrivalTimeoutMs));
    const qsizetype before = run.typed.size();
    QVERIFY(run.plugIn());
    QVERIFY(QTest::qWaitFor([&] { return run.typed.size() >= before + 2; }, ReturnTimeoutMs));
    QVERIFY(w.mnuSend->isChecked());
    QCOMPARE(run.count(), 0);
    // The first value typed after the return is the one after the last before it.
    const auto typedText = [&](qsizetype index) {
        QString text;
        for (const KeyStroke &stroke : run.typed.at(index))
            if (stroke.character)
                text += QChar(char16_t(stroke.character));
        return text;
    };
    QVERIFY2(typedText(before - 1).contains(QStringLiteral("%1.00").arg(before, 4, 10, QLatin1Char('0'))),
             qPrintable(typedText(before - 1)));
    QVERIFY2(typedText(before).contains(QStringLiteral("%1.00").arg(before + 1, 4, 10, QLatin1Char('0'))),
             qPrintable(typedText(before)));
}

void TestReconnect::userEndsTheWait_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("another port in the options") << "options";
    QTest::newRow("switch to the offline mode") << "offline";
    QTest::newRow("exit, unsaved values offered") << "exit";
}

void TestReconnect::userEndsTheWait()
{
    QFETCH(QString, action);
    ReconnectRun run(sim::OnlineProtocol::One);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(run.waitForLines(2));
    run.unplug();
    QVERIFY(run.waitForPanel(run.waitingText(), ArrivalTimeoutMs));

    PseudoTerminal other;
    AssignSerialDevice(run.ctx, 3, other.slavePath());
    if (action == QLatin1String("options")) {
        w.mnuSettings_Click();
        FrmOptionenOnline *options = w.options();
        QVERIFY(options);
        options->ComboCOM_Port->setCurrentIndex(options->ComboCOM_Port->findText(QStringLiteral("COM3")));
        options->cmdOK_Click();
        QCOMPARE(w.panel(3)->text(), QStringLiteral("COM3"));
        QVERIFY(w.panel(3)->palette().color(QPalette::WindowText) != Red);
    } else if (action == QLatin1String("offline")) {
        Store().setValue(QStringLiteral("interface/port"), QStringLiteral("COM3"));
        w.mnuOffline->trigger();
        QVERIFY(run.windows.offline().isVisible());
    } else {
        run.fakes.messages.answerNext(MsgAnswer::Discard);
        w.mnuFileExit_Click();
        QCOMPARE(run.fakes.messages.texts().value(0), run.ctx.Text(810));
        QCOMPARE(run.quits, 1);
    }
    QVERIFY(!w.reconnector().waiting());

    QVERIFY(run.plugIn());
    QTest::qWait(PortReconnector::RetryIntervalMs + 500);
    QVERIFY(!w.reconnector().waiting());
    QCOMPARE(w.MSComm1.PortOpen(), action == QLatin1String("options"));
    QVERIFY(!w.MSComm1.PortOpen() || w.MSComm1.device() == other.slavePath());
}

// A read that the lost device cut short fails with a message; a read while
// the device is away fails cleanly; once it is back the next read works.
void TestReconnect::offlineReadAfterTheDeviceReturns()
{
    TemporarySettings settings;
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    AppWindows windows{ctx};
    QLocale::setDefault(QLocale::c());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    QString language = QStringLiteral("english");
    LoadLanguage(ctx, language);
    windows.setQuitAction([] {});
    const sim::GeneratedModule generated = *sim::GenerateModule({2, sim::DefaultRecordCount, std::nullopt});
    sim::ModuleSimulatorOptions options;
    options.image = generated.image;
    sim::ModuleSimulatorHost module(options);
    QVERIFY(module.start());
    StableDeviceName name;
    QVERIFY(name.pointTo(module.devicePath()));
    AssignSerialDevice(ctx, 1, name.path());
    Store().setValue(QStringLiteral("interface/port"), QStringLiteral("COM1"));

    FrmMain &w = windows.offline();
    w.show();
    w.FrmMainLaden();
    QVERIFY(w.MSComm1.PortOpen());
    const auto readEnded = [&] {
        return QTest::qWaitFor([&] { return w.BtnRdData->isEnabled() && !w.cmdStopRead->isVisible(); }, 30000);
    };

    bool pulled = false;
    QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, &w, [&](int address) {
        if (address >= 100 && !pulled) {
            pulled = true;
            module.unplug();
            name.remove();
        }
    });
    QTest::mouseClick(w.BtnRdData, Qt::LeftButton);
    QVERIFY(readEnded());
    QVERIFY(pulled);
    QVERIFY2(QTest::qWaitFor([&] { return fakes.messages.texts().contains(ctx.Text(843)); }, ArrivalTimeoutMs), qPrintable(fakes.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(fakes.messages.shown.size(), 1);
    QCOMPARE(w.panel(3)->text(), ctx.Text(840).arg(QStringLiteral("COM1")));
    QCOMPARE(w.List1->count(), 0);
    QVERIFY(w.reconnector().waiting());

    // Read while the device is away: it says so at once, no time-out.
    QTest::mouseClick(w.BtnRdData, Qt::LeftButton);
    QVERIFY(readEnded());
    QVERIFY(QTest::qWaitFor([&] { return fakes.messages.shown.size() == 2; }, ArrivalTimeoutMs));
    QCOMPARE(fakes.messages.texts().at(1), ctx.Text(843));
    QCOMPARE(fakes.messages.shown.at(1).icon, MsgIcon::Critical);
    QCOMPARE(w.List1->count(), 0);
    QVERIFY(w.BtnRdData->isEnabled());

    QVERIFY(module.plugIn());
    QVERIFY(name.pointTo(module.devicePath()));
    QVERIFY(QTest::qWaitFor([&] { return w.panel(3)->text() == QStringLiteral("COM1"); }, ReturnTimeoutMs));
    QVERIFY(w.MSComm1.PortOpen());
    QTest::mouseClick(w.BtnRdData, Qt::LeftButton);
    QVERIFY(readEnded());
    QCOMPARE(w.List1->count(), 250);
    QCOMPARE(fakes.messages.texts().value(2), ctx.Text(58));
}

QTEST_MAIN(TestReconnect)
#include "test_reconnect.moc"
