// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "AppWindows.h"
#include "FakeSeams.h"
#include "FrmMain.h"
#include "FrmOptionen.h"
#include "Language.h"
#include "ModalDriver.h"
#include "ModuleSimulatorHost.h"
#include "PortMapping.h"
#include "PortSetup.h"
#include "TestEnvironment.h"
#include "ValueList.h"
#include "WindowParts.h"
#include "frmOnline.h"
#include "frmSplash.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

constexpr int ReadTimeoutMs = 30000;

QStringList ListLines(const QListWidget &list)
{
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines.append(list.item(row)->text());
    return lines;
}

// The offline window of one program run against a simulated module on COM1.
struct OfflineRun
{
    TemporarySettings settings;
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    AppWindows windows{ctx};
    std::unique_ptr<sim::ModuleSimulatorHost> module;
    sim::GeneratedModule generated;

    explicit OfflineRun(bool portChosen = true, int row = 2)
    {
        QLocale::setDefault(QLocale::c());
        ctx.ProgramDirectory = ShippedProgramDirectory();
        QString language = QStringLiteral("english");
        LoadLanguage(ctx, language);
        windows.setQuitAction([] {});
        generated = *sim::GenerateModule({row, sim::DefaultRecordCount, std::nullopt});
        sim::ModuleSimulatorOptions options;
        options.image = generated.image;
        module = std::make_unique<sim::ModuleSimulatorHost>(options);
        module->start();
        AssignSerialDevice(ctx, 1, module->devicePath());
        if (portChosen) {
            QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"),
                            QStringLiteral("Tavo Connect"));
            store.setValue(QStringLiteral("interface/port"), QStringLiteral("COM1"));
        }
    }

    FrmMain &window() { return windows.offline(); }

    bool read()
    {
        QTest::mouseClick(window().BtnRdData, Qt::LeftButton);
        return QTest::qWaitFor([&] { return window().BtnRdData->isEnabled() && !window().cmdStopRead->isVisible(); },
                               ReadTimeoutMs);
    }
};

} // namespace

class TestFrmMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartShowsAboutThenOptions();
    void configuredPortOpensWithoutDialogs();
    void unusablePortAsksForAnother();
    void completeReadFillsTheList();
    void unitSwitchRebuildsTheList();
    void saveWritesBothFiles();
    void saveFailureTellsTheReason();
    void exitWithUnsavedValuesDiscarded();
    void exitWithUnsavedValuesSaveCancelled();
    void exitCancelledStays();
    void emptyListIsNeverOfferedForSaving();
    void emptyModuleListsNothing_data();
    void emptyModuleListsNothing();
    void optionsDialogUsableWhenShownAgain();
    void printerChoiceOutlivesThePrintRun();
    void keyboardOrderAndQuitShortcut();
    void moduleCommandsByKeyboard();
    void helpWithoutOpenerTellsWhereItIs();
    void stopDuringARead();
    void printsThroughThePrinterDialog();
    void toolButtonsRunTheirMenus();
};

void TestFrmMain::firstStartShowsAboutThenOptions()
{
    OfflineRun run(false);
    QStringList seen;
    bool buttonsDisabledMeanwhile = false;
    ModalDriver driver([&](QWidget *modal) {
        if (auto *splash = qobject_cast<frmSplash *>(modal)) {
            seen.append(QStringLiteral("about"));
            QTest::keyClick(splash, Qt::Key_Return);
        } else if (auto *options = qobject_cast<FrmOptionen *>(modal)) {
            seen.append(QStringLiteral("options"));
            buttonsDisabledMeanwhile = !run.window().BtnRdData->isEnabled() && !run.window().BtnChkBat->isEnabled()
                                       && !run.window().BtnDelRam->isEnabled();
            QTest::mouseClick(options->BtnOK, Qt::LeftButton);
        }
    });
    run.window().FrmMainLaden();
    QCOMPARE(seen, (QStringList{"about", "options"}));
    QVERIFY(buttonsDisabledMeanwhile);
    QVERIFY(run.window().BtnRdData->isEnabled());
    QVERIFY(run.window().isEnabled());
    QCOMPARE(run.ctx.ComPort, QStringLiteral("COM1"));
    QVERIFY(run.window().MSComm1.PortOpen());
    QVERIFY(run.fakes.messages.texts().contains(run.ctx.Text(70)));
    QVERIFY(!run.window().options()->BtnTest->isVisible()); // only the options menu offers them
}

void TestFrmMain::configuredPortOpensWithoutDialogs()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.window().MSComm1.PortOpen());
    QCOMPARE(run.window().panel(3)->text(), QStringLiteral("COM1"));
    QVERIFY(run.fakes.messages.shown.isEmpty());
    QVERIFY(run.window().BtnRdData->isEnabled());
    QVERIFY(!run.window().frmWarten->isVisible());
    QCOMPARE(run.window().windowTitle(), ExpectedCaptionBase() + QStringLiteral("   ") + run.ctx.Text(501));
    QVERIFY(run.module->receivedLog().startsWith("$B\r\n")); // the module is woken at the end of the start
}

void TestFrmMain::unusablePortAsksForAnother()
{
    OfflineRun run;
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"), QStringLiteral("Tavo Connect"));
        store.setValue(QStringLiteral("interface/port"), QStringLiteral("COM77"));
    }
    bool optionsShown = false;
    ModalDriver driver([&](QWidget *modal) {
        if (auto *options = qobject_cast<FrmOptionen *>(modal)) {
            optionsShown = true;
            QTest::mouseClick(options->BtnOK, Qt::LeftButton);
        }
    });
    run.window().FrmMainLaden();
    QVERIFY(optionsShown);
    QCOMPARE(run.fakes.messages.texts().first(), run.ctx.Text(6));
    QCOMPARE(run.ctx.ComPort, QStringLiteral("COM1"));
}

void TestFrmMain::completeReadFillsTheList()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    QCOMPARE(run.window().List1->count(), 250);
    QCOMPARE(ListLines(*run.window().List1), DisplayData(run.ctx, run.window().transfer().global_values));
    QCOMPARE(run.window().panel(4)->text(), run.ctx.Text(2));
    QCOMPARE(run.window().panel(5)->text(), QStringLiteral("250"));
    QCOMPARE(run.window().panel(6)->text(), QString());
    QCOMPARE(run.window().ProgressBar1->value(), 0);
    QCOMPARE(run.fakes.messages.texts(), QStringList{run.ctx.Text(58)});
    QVERIFY(run.window().mnSave->isEnabled());
    QVERIFY(run.window().MnFile->menuAction()->isEnabled());
    QVERIFY(!run.window().transfer().global_Saved);
}

void TestFrmMain::unitSwitchRebuildsTheList()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    const QStringList millimetres = ListLines(*run.window().List1);
    run.window().MnuOpt->trigger();
    FrmOptionen *options = run.window().options();
    QVERIFY(options && options->isVisible());
    QVERIFY(options->BtnTest->isVisible());
    auto *inches = options->findChild<QRadioButton *>(QStringLiteral("Option_INCH"));
    QVERIFY(inches);
    QTest::mouseClick(inches, Qt::LeftButton);
    QCOMPARE(run.ctx.Unitsystem, qint16(1));
    const QStringList shown = ListLines(*run.window().List1);
    QCOMPARE(shown.size(), 250);
    QVERIFY(shown != millimetres);
    QVERIFY(shown.first().endsWith(QStringLiteral(" in")));
    QCOMPARE(shown, DisplayData(run.ctx, run.window().transfer().global_values));
}

void TestFrmMain::saveWritesBothFiles()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    QTemporaryDir folder;
    run.fakes.fileDialogs.fileNames.push_back(folder.filePath(QStringLiteral("run7.dat")));
    run.window().mnSave->trigger();
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("run7.dat"))));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("run7.csv"))));
    QVERIFY(run.window().transfer().global_Saved);
    const SaveDialogRequest first = run.fakes.fileDialogs.saveRequests.first();
    QCOMPARE(first.title, run.ctx.Text(830));
    // The first save of a run never opens in the program's own folder.
    QVERIFY(first.initialDirectory != run.ctx.ProgramDirectory);

    const qsizetype messagesBefore = run.fakes.messages.shown.size();
    run.window().mnSave->trigger(); // cancelled: the user's choice, nothing to tell
    QCOMPARE(run.fakes.messages.shown.size(), messagesBefore);
    // The next dialog opens where the last file went.
    QCOMPARE(run.fakes.fileDialogs.saveRequests.last().initialDirectory, QFileInfo(folder.path()).absoluteFilePath());
}

void TestFrmMain::saveFailureTellsTheReason()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    QTemporaryDir folder;
    run.fakes.fileDialogs.fileNames.push_back(folder.filePath(QStringLiteral("missing/run7.dat")));
    run.window().mnSave->trigger();
    const ShownMessage &shown = run.fakes.messages.shown.last();
    QVERIFY2(shown.text.startsWith(run.ctx.Text(74) + QLatin1Char('\r')), qPrintable(shown.text));
    QVERIFY(shown.text.contains(QStringLiteral("run7.dat")));
    QCOMPARE(shown.icon, MsgIcon::Critical);
    QVERIFY(!run.window().transfer().global_Saved);
}

void TestFrmMain::exitWithUnsavedValuesDiscarded()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    run.ctx.BaudRate = 4800;
    run.fakes.messages.answerNext(MsgAnswer::Discard);
    run.window().MnExit->trigger();
    QVERIFY(run.windows.programEnded());
    QVERIFY(run.fakes.fileDialogs.saveRequests.isEmpty());
    QCOMPARE(run.fakes.messages.texts().last(), run.ctx.Text(810));
    QCOMPARE(run.fakes.messages.shown.last().buttons, MsgButtons::SaveDiscardCancel);
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"), QStringLiteral("Tavo Connect"));
    QCOMPARE(store.value(QStringLiteral("interface/baudrate")).toString(), QStringLiteral("4800"));
}

void TestFrmMain::exitWithUnsavedValuesSaveCancelled()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    run.fakes.messages.answerNext(MsgAnswer::Save); // save first, then cancel the dialog
    run.window().MnExit->trigger();
    QVERIFY(!run.windows.programEnded());
    // Cancelling the dialog is the user's choice: no failure is reported.
    QCOMPARE(run.fakes.messages.texts().last(), run.ctx.Text(810));
    QCOMPARE(run.fakes.fileDialogs.saveRequests.size(), 1);

    // Closing the window the same way keeps it open with its values.
    run.fakes.messages.answerNext(MsgAnswer::Save);
    QVERIFY(!run.window().close());
    QVERIFY(run.window().isVisible());
    QCOMPARE(run.window().List1->count(), 250);
    QVERIFY(!run.windows.programEnded());
    QVERIFY(!run.fakes.messages.texts().contains(run.ctx.Text(74)));
}

void TestFrmMain::exitCancelledStays()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    run.fakes.messages.answerNext(MsgAnswer::Cancel);
    run.window().MnExit->trigger();
    QVERIFY(!run.windows.programEnded());
    run.fakes.messages.answerNext(MsgAnswer::Cancel);
    QVERIFY(!run.window().close());
    QVERIFY(run.window().isVisible());
    QVERIFY(run.fakes.fileDialogs.saveRequests.isEmpty());
    QCOMPARE(run.window().List1->count(), 250);
}

void TestFrmMain::emptyListIsNeverOfferedForSaving()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    sim::ModuleFaults faults;
    faults.silent = true;
    run.module->setFaults(faults);
    QVERIFY(run.read()); // times out: no answer, no values
    QCOMPARE(run.window().List1->count(), 0);
    const qsizetype messagesBefore = run.fakes.messages.shown.size();
    QVERIFY(QTest::qWaitFor([&] { return run.window().BtnRdData->isEnabled(); }, ReadTimeoutMs));
    run.window().MnExit->trigger();
    QVERIFY(run.windows.programEnded());
    QCOMPARE(run.fakes.messages.shown.size(), messagesBefore);
    QVERIFY(!run.fakes.messages.texts().contains(run.ctx.Text(810)));
}

void TestFrmMain::emptyModuleListsNothing_data()
{
    QTest::addColumn<QString>("emptiedBy");
    QTest::newRow("clear memory") << "clear";
    QTest::newRow("erased memory") << "erased";
}

// A module with nothing in it says so: no lines, nothing to save on leaving.
void TestFrmMain::emptyModuleListsNothing()
{
    QFETCH(QString, emptiedBy);
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    QCOMPARE(run.window().List1->count(), 250);
    if (emptiedBy == QLatin1String("clear")) {
        run.fakes.messages.answerNext(MsgAnswer::Yes);
        QTest::mouseClick(run.window().BtnDelRam, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return run.fakes.messages.texts().last() == run.ctx.Text(51); }, ReadTimeoutMs));
    } else {
        sim::ModuleImage erased;
        erased.fill(0xFF);
        run.module->setImage(erased);
    }
    run.fakes.messages.answerNext(MsgAnswer::Discard); // the values of the first read
    QVERIFY(run.read());
    QCOMPARE(run.fakes.messages.texts().last(), run.ctx.Text(927));
    QCOMPARE(run.fakes.messages.shown.last().icon, MsgIcon::Information);
    QVERIFY(!run.fakes.messages.texts().contains(run.ctx.Text(60)));
    QCOMPARE(run.window().List1->count(), 0);
    QVERIFY(run.window().transfer().global_Saved);
    const qsizetype messagesBefore = run.fakes.messages.shown.size();
    run.window().MnExit->trigger();
    QVERIFY(run.windows.programEnded());
    QCOMPARE(run.fakes.messages.shown.size(), messagesBefore);
}

void TestFrmMain::optionsDialogUsableWhenShownAgain()
{
    // An empty store: the options come up at every start of the window, the
    // second time as the dialog loaded the first time.
    OfflineRun run(false);
    QList<bool> enabledWhenShown;
    ModalDriver driver([&](QWidget *modal) {
        if (auto *splash = qobject_cast<frmSplash *>(modal)) {
            QTest::keyClick(splash, Qt::Key_Return);
        } else if (auto *options = qobject_cast<FrmOptionen *>(modal)) {
            enabledWhenShown.append(options->isEnabled() && options->BtnOK->isEnabled());
            if (options->BtnOK->isEnabled())
                QTest::keyClick(options, Qt::Key_Return); // Return presses OK
            else
                options->done(QDialog::Rejected); // a dead dialog: only the close box gets out
        } else {
            modal->close(); // the online window's own first-start dialogs
        }
    });
    run.window().FrmMainLaden();
    run.window().mnuOnline_Click();
    run.windows.online().mnuOffline->trigger();
    QCOMPARE(enabledWhenShown, (QList<bool>{true, true}));
    QVERIFY(run.window().isVisible());
    QVERIFY(run.window().BtnRdData->isEnabled());
}

void TestFrmMain::printerChoiceOutlivesThePrintRun()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    QTemporaryDir folder;
    run.fakes.fileDialogs.pdfFile = folder.filePath(QStringLiteral("values.pdf"));
    run.fakes.fileDialogs.printerAnswers = {true, false};
    run.window().mnprint->trigger();
    run.window().mnprint->trigger();
    // The second dialog starts at the printer chosen in the first.
    QCOMPARE(run.fakes.fileDialogs.printersOffered,
             (QStringList{QString(), run.fakes.fileDialogs.pdfFile}));
}

void TestFrmMain::keyboardOrderAndQuitShortcut()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    FrmMain &w = run.window();
    // Read data -> Check battery -> Clear memory; tool buttons are no Tab stops.
    const auto nextTabStop = [](QWidget *from) {
        QWidget *next = from->nextInFocusChain();
        while (next != from && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        return next;
    };
    QCOMPARE(nextTabStop(w.BtnRdData), static_cast<QWidget *>(w.BtnChkBat));
    QCOMPARE(nextTabStop(w.BtnChkBat), static_cast<QWidget *>(w.BtnDelRam));
    for (QToolButton *button : w.Toolbar1) {
        if (button)
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
    // Every menu entry has a mnemonic.
    for (QAction *action : {w.mnSave, w.mnprint, w.MnExit, w.MnuOpt, w.mnabout, w.mnHelp})
        QVERIFY2(action->text().contains(QLatin1Char('&')), qPrintable(action->text()));
    // Ctrl+Q leaves through the exit path, with its question.
    QVERIFY(run.read());
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    run.fakes.messages.answerNext(MsgAnswer::Discard);
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(run.windows.programEnded());
    QCOMPARE(run.fakes.messages.texts().last(), run.ctx.Text(810));
}

// The module commands answer to Enter on their focused buttons, to Alt and
// a letter of their own, and have entries in the File menu that are usable
// exactly when the buttons are.
void TestFrmMain::moduleCommandsByKeyboard()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    FrmMain &w = run.window();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QString letters;
    for (QAction *title : w.menuBar()->actions())
        letters += title->text().mid(title->text().indexOf(QLatin1Char('&')) + 1, 1).toLower();
    for (QPushButton *button : {w.BtnRdData, w.cmdStopRead, w.BtnChkBat, w.BtnDelRam}) {
        const qsizetype mark = button->text().indexOf(QLatin1Char('&'));
        QVERIFY2(mark >= 0, qPrintable(button->text()));
        const QString letter = button->text().mid(mark + 1, 1).toLower();
        QVERIFY2(!letters.contains(letter), qPrintable(button->text()));
        letters += letter;
        QCOMPARE(button->accessibleName(), WithoutMnemonic(button->text()));
    }
    for (QAction *entry : {w.mnRdData, w.mnChkBat, w.mnDelRam}) {
        QVERIFY(w.MnFile->actions().contains(entry));
        QVERIFY2(entry->text().contains(QLatin1Char('&')), qPrintable(entry->text()));
    }
    QCOMPARE(WithoutMnemonic(w.mnRdData->text()), run.ctx.Text(13));

    // Enter on the focused button presses it.
    w.BtnChkBat->setFocus();
    QTest::keyClick(w.BtnChkBat, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return run.fakes.messages.texts().contains(run.ctx.Text(56)); }, ReadTimeoutMs));

    // The menu entry reads; while it reads the entries are off with the buttons.
    w.mnRdData->trigger();
    QVERIFY(QTest::qWaitFor([&] { return w.BtnRdData->isEnabled() && !w.cmdStopRead->isVisible(); }, ReadTimeoutMs));
    QCOMPARE(w.List1->count(), 250);
    w.DisableExSet();
    for (QAction *entry : {w.mnRdData, w.mnChkBat, w.mnDelRam})
        QVERIFY(!entry->isEnabled());
    w.EnableAll();
    for (QAction *entry : {w.mnRdData, w.mnChkBat, w.mnDelRam})
        QVERIFY(entry->isEnabled());
}

void TestFrmMain::helpWithoutOpenerTellsWhereItIs()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    run.fakes.shell.result = false; // no program opens the document
    run.window().mnHelp->trigger();
    QCOMPARE(run.fakes.shell.calls.size(), 1);
    const QString path = QDir::toNativeSeparators(QDir(run.ctx.ProgramDirectory).filePath(run.ctx.Text(77)));
    QVERIFY2(run.fakes.messages.texts().last().contains(path), qPrintable(run.fakes.messages.texts().last()));
    QCOMPARE(run.fakes.messages.shown.last().icon, MsgIcon::Information);

    run.fakes.shell.result = true;
    const qsizetype before = run.fakes.messages.shown.size();
    run.window().mnHelp->trigger();
    QCOMPARE(run.fakes.messages.shown.size(), before);

    // The opener started, then found no program for the document.
    QVERIFY(run.fakes.shell.lastNotOpened);
    run.fakes.shell.lastNotOpened();
    QCOMPARE(run.fakes.messages.shown.size(), before + 1);
    QVERIFY2(run.fakes.messages.texts().last().contains(path), qPrintable(run.fakes.messages.texts().last()));
}

void TestFrmMain::stopDuringARead()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (run.window().ProgressBar1->value() >= 300 && run.window().cmdStopRead->isVisible()) {
            QTest::mouseClick(run.window().cmdStopRead, Qt::LeftButton);
            watcher.stop();
        }
    });
    watcher.start();
    QTest::mouseClick(run.window().BtnRdData, Qt::LeftButton);
    QVERIFY(run.window().cmdStopRead->isVisible() || run.window().BtnRdData->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return run.window().BtnRdData->isEnabled(); }, ReadTimeoutMs));
    QVERIFY(run.module->commandCounts().readNext < 1023);
    QVERIFY(!run.window().cmdStopRead->isVisible());
    QVERIFY(run.fakes.messages.texts().contains(run.ctx.Text(58)));
    QCOMPARE(run.window().List1->count(), 250);
}

void TestFrmMain::printsThroughThePrinterDialog()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    QVERIFY(run.read());
    QTemporaryDir folder;
    run.fakes.fileDialogs.pdfFile = folder.filePath(QStringLiteral("values.pdf"));
    run.fakes.fileDialogs.printerAnswers = {false, true};
    run.window().mnprint->trigger(); // cancelled: nothing printed
    QVERIFY(!QFile::exists(run.fakes.fileDialogs.pdfFile));
    QTest::mouseClick(run.window().Toolbar1[4], Qt::LeftButton);
    QVERIFY(QFile::exists(run.fakes.fileDialogs.pdfFile));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), run.fakes.fileDialogs.pdfFile, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(run.ctx.Text(80)), qPrintable(printed.left(400)));
    QVERIFY(printed.contains(run.ctx.Text(2)));
    // The footer speaks the window's language.
    QVERIFY2(printed.contains(QStringLiteral("Page 1")), qPrintable(printed.right(200)));
    QVERIFY(!printed.contains(QStringLiteral("Seite")));
    QVERIFY(printed.contains(ShortDateText(LanguageLocale(run.ctx), run.fakes.clock.now().date())));
    QVERIFY(printed.simplified().contains(run.window().List1->item(0)->text().simplified()));
}

void TestFrmMain::toolButtonsRunTheirMenus()
{
    OfflineRun run;
    run.window().FrmMainLaden();
    run.window().Toolbar1_Click(2); // there is no button 2
    run.window().Toolbar1_Click(7);
    QVERIFY(!run.windows.programEnded());
    QTest::mouseClick(run.window().Toolbar1[1], Qt::LeftButton);
    QVERIFY(run.window().options() && run.window().options()->isVisible());
    QTest::mouseClick(run.window().Toolbar1[3], Qt::LeftButton);
    QVERIFY(run.windows.programEnded());
}

QTEST_MAIN(TestFrmMain)
#include "test_frmmain.moc"
