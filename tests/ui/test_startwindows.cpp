// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "AppWindows.h"
#include "DeviceControlPanel.h"
#include "FakeSeams.h"
#include "FrmMain.h"
#include "KeystrokeOutput.h"
#include "Language.h"
#include "PortMapping.h"
#include "PseudoTerminal.h"
#include "SubMain.h"
#include "TestEnvironment.h"
#include "Trace.h"
#include "frmModus.h"
#include "frmOnline.h"
#include "frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

SystemFacts SampleFacts()
{
    SystemFacts facts;
    facts.version = OsVersion{6, 1, 0, -1};
    facts.totalPhysical = quint64(8) << 30;
    return facts;
}

// Takes keystrokes and drops them.
class SilentKeyboard final : public KeystrokeBackend
{
public:
    bool available(QString *) override { return true; }
    void type(const QList<KeyStroke> &) override {}
};

// One program run: fake platform, private settings, windows that do not
// really quit the application.
struct Run
{
    TemporarySettings settings;
    PseudoTerminal line;       // the instrument on COM1
    PseudoTerminal onlineLine; // the live instrument on COM2
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    AppWindows windows{ctx};
    int quits = 0;

    Run()
    {
        ctx.ProgramDirectory = ShippedProgramDirectory();
        windows.setQuitAction([this] { ++quits; });
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"), QStringLiteral("Tavo Connect"));
        store.setValue(QStringLiteral("interface/port"), QStringLiteral("COM1"));
        store.setValue(QStringLiteral("Onlinemode/Port"), QStringLiteral("COM2"));
        store.setValue(QStringLiteral("Onlinemode/settings"), QStringLiteral("9600,n,8,1"));
        store.setValue(QStringLiteral("Onlinemode/Protokoll"), QStringLiteral("Protokoll_1"));
        AssignSerialDevice(ctx, 1, line.slavePath());
        AssignSerialDevice(ctx, 2, onlineLine.slavePath());
        // /EXTERN needs something that can type, whatever desktop runs the test.
        windows.online().setKeystrokeBackend(std::make_unique<SilentKeyboard>());
    }

    bool start(const QString &commandLine, const QString &currentDirectory = QDir::tempPath())
    {
        return SubMain(ctx, windows, commandLine, currentDirectory, SampleFacts());
    }

    bool chooserVisible() { return windows.hasModeChooser() && windows.modeChooser().isVisible(); }
};

// Dismisses the next modal about window with a key press, as a user would.
void PressKeyOnNextSplash()
{
    QTimer::singleShot(0, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *splash = qobject_cast<frmSplash *>(widget); splash && splash->isVisible())
                QTest::keyClick(splash, Qt::Key_Space);
        }
    });
}

} // namespace

class TestStartWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void switchesOpenExactlyOneWindow_data();
    void switchesOpenExactlyOneWindow();
    void modeMenusGetTheirCaptions();
    void onlyTheWindowAskedForIsBuilt_data();
    void onlyTheWindowAskedForIsBuilt();
    void languageSwitchesChooseTheModule();
    void debugReportsTheTraceFile();
    void modeChooserShowsVersionAndModes();
    void chooserOfflineKeepsItLoaded();
    void chooserOnlineUnloadsIt();
    void closingTheChooserEndsTheProgram();
    void offlineWindowStartsWithCaptionAndSettings();
    void exitSavesSettingsAndEnds();
    void switchOnlineAndBack();
    void helpOpensTheDocumentOfTheLanguage();
    void splashClosesOnKeyOrClick();
    void aboutNamesTheLicence_data();
    void aboutNamesTheLicence();
};

void TestStartWindows::switchesOpenExactlyOneWindow_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("sendKeys");
    QTest::newRow("no switches") << "" << true << false << false << false;
    QTest::newRow("/OFFLINE") << "/OFFLINE" << false << true << false << false;
    QTest::newRow("/ONLINE") << "/online" << false << false << true << false;
    QTest::newRow("/offline /online") << "/offline /online" << false << true << false << false;
    QTest::newRow("/EXTERN") << "/EXTERN" << false << false << true << true;
}

void TestStartWindows::switchesOpenExactlyOneWindow()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, chooser);
    QFETCH(bool, offline);
    QFETCH(bool, online);
    QFETCH(bool, sendKeys);
    Run run;
    QVERIFY(run.start(commandLine));
    QCOMPARE(run.chooserVisible(), chooser);
    QCOMPARE(run.windows.offline().isVisible(), offline);
    QCOMPARE(run.windows.online().isVisible() || run.windows.online().isMinimized(), online);
    QCOMPARE(run.windows.online().mnuSend->isChecked(), sendKeys);
    if (sendKeys)
        QVERIFY(run.windows.online().isMinimized());
    QVERIFY(run.fakes.messages.shown.isEmpty());
    QVERIFY(!run.windows.programEnded());
}

void TestStartWindows::modeMenusGetTheirCaptions()
{
    Run run;
    QVERIFY(run.start(QStringLiteral("/english")));
    for (QMainWindow *window : {static_cast<QMainWindow *>(&run.windows.offline()), static_cast<QMainWindow *>(&run.windows.online())}) {
        QCOMPARE(window->findChild<QMenu *>(QStringLiteral("mnuModus"))->title(), run.ctx.Text(504));
        QCOMPARE(window->findChild<QAction *>(QStringLiteral("mnuOffline"))->text(), run.ctx.Text(501));
        QCOMPARE(window->findChild<QAction *>(QStringLiteral("mnuOnline"))->text(), run.ctx.Text(502));
    }
    QVERIFY(!run.ctx.Text(504).isEmpty());
}

void TestStartWindows::onlyTheWindowAskedForIsBuilt_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<bool>("online");
    QTest::newRow("the mode chooser builds neither") << "" << false << false;
    QTest::newRow("/OFFLINE builds the offline window") << "/OFFLINE" << true << false;
    QTest::newRow("/ONLINE builds the online window") << "/ONLINE" << false << true;
}

// A start builds the window it shows; the other one follows on a switch,
// then as if it had been there all along.
void TestStartWindows::onlyTheWindowAskedForIsBuilt()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, offline);
    QFETCH(bool, online);

    TemporarySettings settings;
    PseudoTerminal line;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    AppWindows windows(ctx);
    windows.setQuitAction([] {});
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"), QStringLiteral("Tavo Connect"));
    store.setValue(QStringLiteral("interface/port"), QStringLiteral("COM1"));
    store.setValue(QStringLiteral("Onlinemode/Port"), QStringLiteral("COM2"));
    store.setValue(QStringLiteral("Onlinemode/settings"), QStringLiteral("4800,n,8,2"));
    AssignSerialDevice(ctx, 1, line.slavePath());
    AssignSerialDevice(ctx, 2, line.slavePath());

    QVERIFY(SubMain(ctx, windows, commandLine, QDir::tempPath(), SampleFacts()));
    QCOMPARE(windows.hasOffline(), offline);
    QCOMPARE(windows.hasOnline(), online);
    if (offline) {
        // The offline set-up gave the online port the same parameters.
        QCOMPARE(windows.online().MSComm1.Settings, windows.offline().MSComm1.Settings);
        QVERIFY(!windows.online().MSComm1.Settings.isEmpty());
    }
    // A window built later has its mode menu in the language of the start.
    QMainWindow *later = offline ? static_cast<QMainWindow *>(&windows.online()) : &windows.offline();
    QCOMPARE(later->findChild<QMenu *>(QStringLiteral("mnuModus"))->title(), ctx.Text(504));
    QCOMPARE(later->findChild<QAction *>(QStringLiteral("mnuOffline"))->text(), ctx.Text(501));
    QCOMPARE(later->findChild<QAction *>(QStringLiteral("mnuOnline"))->text(), ctx.Text(502));
    windows.endProgram();
}

void TestStartWindows::languageSwitchesChooseTheModule()
{
    Run english;
    QVERIFY(english.start(QStringLiteral("/english")));
    Run german;
    QVERIFY(german.start(QStringLiteral("/english /deutsch")));
    QCOMPARE(german.ctx.LanguageName, QStringLiteral("german"));
    QVERIFY(german.ctx.Text(11) != english.ctx.Text(11));
    QCOMPARE(german.windows.modeChooser().lblModus[1]->text(), german.ctx.Text(501));

    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    Run portuguese;
    QVERIFY(portuguese.start(QString()));
    QCOMPARE(portuguese.ctx.LanguageName, QStringLiteral("spain"));
}

void TestStartWindows::debugReportsTheTraceFile()
{
    QTemporaryDir current;
    Run run;
    QVERIFY(run.start(QStringLiteral("/debug"), current.path()));
    QCOMPARE(run.fakes.messages.shown.size(), 1);
    const ShownMessage &message = run.fakes.messages.shown.first();
    QVERIFY(message.text.startsWith(QStringLiteral("Debugmodus aktiv.\r\n")));
    QVERIFY(message.text.contains(QDir::toNativeSeparators(current.filePath(QStringLiteral("debug.txt")))));
    QCOMPARE(message.buttons, MsgButtons::Ok);
    QCOMPARE(message.title, QString());
    const QString trace = QString::fromUtf8(ReadFile(current.filePath(QStringLiteral("debug.txt"))));
    QVERIFY(trace.contains(QStringLiteral("Formular Modus-auswahl geladen\r\n")));
}

void TestStartWindows::modeChooserShowsVersionAndModes()
{
    Run run;
    run.fakes.clock.set(QDateTime(QDate(2031, 5, 1), QTime(8, 0)));
    QVERIFY(run.start(QString()));
    frmModus &chooser = run.windows.modeChooser();
    QCOMPARE(chooser.windowTitle(), ExpectedCaptionBase());
    QCOMPARE(chooser.lblVersion->text(), QStringLiteral("Version ") + ProjectVersion());
    QCOMPARE(chooser.lblProductName->text(), QStringLiteral("Tavo Connect"));
    QVERIFY(chooser.lblCopyright->text().contains(QStringLiteral("2031")));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(chooser.lblModus[static_cast<size_t>(i)]->text(), run.ctx.Text(500 + i));
}

void TestStartWindows::chooserOfflineKeepsItLoaded()
{
    QTemporaryDir current;
    Run run;
    QVERIFY(run.start(QStringLiteral("/debug"), current.path()));
    QTest::mouseClick(run.windows.modeChooser().BtnOffline, Qt::LeftButton);
    QVERIFY(run.windows.offline().isVisible());
    QVERIFY(run.windows.hasModeChooser());
    QVERIFY(!run.windows.modeChooser().isVisible());
    QVERIFY(!run.windows.programEnded());
    const QString trace = QString::fromUtf8(ReadFile(current.filePath(QStringLiteral("debug.txt"))));
    QVERIFY(trace.endsWith(QStringLiteral("Formular Offline ausgewählt\r\n")));
}

void TestStartWindows::chooserOnlineUnloadsIt()
{
    Run run;
    QVERIFY(run.start(QString()));
    QTest::mouseClick(run.windows.modeChooser().BtnOnline, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(run.windows.online().isVisible());
    QVERIFY(!run.windows.hasModeChooser());
    QVERIFY(!run.windows.programEnded());
    QCOMPARE(run.quits, 0);
}

void TestStartWindows::closingTheChooserEndsTheProgram()
{
    Run run;
    QVERIFY(run.start(QString()));
    run.windows.modeChooser().close();
    QVERIFY(run.windows.programEnded());
    QCOMPARE(run.quits, 1);
}

void TestStartWindows::offlineWindowStartsWithCaptionAndSettings()
{
    Run run;
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"), QStringLiteral("Tavo Connect"));
        store.setValue(QStringLiteral("settings/Unitsystem"), QStringLiteral("2"));
    }
    QVERIFY(run.start(QStringLiteral("/offline /english")));
    FrmMain &window = run.windows.offline();
    QCOMPARE(window.windowTitle(), ExpectedCaptionBase() + QStringLiteral("   ") + run.ctx.Text(501));
    QVERIFY(window.isEnabled());
    QVERIFY(!window.frmWarten->isVisible());
    QCOMPARE(run.ctx.Unitsystem, qint16(2));
    QCOMPARE(run.ctx.Identification, qint16(0)); // the store holds none: its default wins over the preset
    QCOMPARE(window.Label1->text(), run.ctx.Text(17));
    QCOMPARE(window.MnFile->title(), run.ctx.Text(8));
    QCOMPARE(window.panel(5)->toolTip(), run.ctx.Text(62));
    QVERIFY(window.mnuOnline->isVisible());
    QVERIFY(!window.mnuOffline->isVisible());
    QVERIFY(window.Toolbar1[2] == nullptr);
    QVERIFY(!window.panel(1)->text().isEmpty()); // the time panel shows the clock
}

void TestStartWindows::exitSavesSettingsAndEnds()
{
    Run run;
    QVERIFY(run.start(QStringLiteral("/offline")));
    run.ctx.BaudRate = 4800;
    run.windows.offline().MnExit->trigger();
    QVERIFY(run.windows.programEnded());
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"), QStringLiteral("Tavo Connect"));
    QCOMPARE(store.value(QStringLiteral("interface/baudrate")).toString(), QStringLiteral("4800"));

    Run online;
    QVERIFY(online.start(QStringLiteral("/online")));
    online.windows.online().devicePanel().txtLumoGrenze[0]->setText(QStringLiteral("30.5")); // the box holds the setting
    online.windows.online().close();
    QVERIFY(online.windows.programEnded());
    QSettings store2(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"), QStringLiteral("Tavo Connect"));
    QCOMPARE(store2.value(QStringLiteral("Onlinemode/GrenzeOben")).toString(), QStringLiteral("30.5"));
}

void TestStartWindows::switchOnlineAndBack()
{
    Run run;
    QVERIFY(run.start(QStringLiteral("/offline")));
    run.windows.offline().mnuOnline->trigger();
    QVERIFY(!run.windows.offline().isVisible());
    QVERIFY(run.windows.online().isVisible());
    QVERIFY(run.windows.online().windowTitle().endsWith(run.ctx.Text(502)));
    run.windows.online().mnuOffline->trigger();
    QVERIFY(run.windows.offline().isVisible());
    QVERIFY(!run.windows.online().isVisible());
    QVERIFY(!run.windows.programEnded());
}

void TestStartWindows::helpOpensTheDocumentOfTheLanguage()
{
    Run run;
    QVERIFY(run.start(QStringLiteral("/offline /french")));
    run.windows.offline().mnHelp->trigger();
    run.windows.online().mnHelp->trigger();
    QCOMPARE(run.fakes.shell.calls.size(), 2);
    for (const ShellCall &call : run.fakes.shell.calls) {
        QCOMPARE(call.file, QStringLiteral("help_fr.html"));
        QCOMPARE(call.parameters, QString());
        QCOMPARE(call.workingDirectory, ShippedProgramDirectory());
    }
}

void TestStartWindows::splashClosesOnKeyOrClick()
{
    Run run;
    QVERIFY(run.start(QStringLiteral("/offline")));
    PressKeyOnNextSplash();
    run.windows.offline().mnabout->trigger(); // returns once the key closed it

    frmSplash splash(run.ctx);
    QCOMPARE(splash.lblSplash1->text(), run.ctx.Text(400));
    QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version ") + ProjectVersion());
    splash.show();
    QTest::mouseClick(splash.Frame1, Qt::LeftButton);
    QCOMPARE(splash.result(), int(QDialog::Accepted));
    QVERIFY(!splash.isVisible());
}

void TestStartWindows::aboutNamesTheLicence_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("licence");
    QTest::addColumn<QString>("warranty");
    QTest::newRow("english") << "english" << "GNU General Public License, version 3 or later"
                             << "ABSOLUTELY NO WARRANTY";
    QTest::newRow("german") << "german" << "GNU General Public License, Version 3 oder neuer"
                            << "OHNE JEDE GEWÄHRLEISTUNG";
    QTest::newRow("french") << "french" << "licence publique générale GNU, version 3 ou ultérieure"
                            << "SANS AUCUNE GARANTIE";
    QTest::newRow("spanish") << "spain" << "Licencia Pública General de GNU, versión 3 o posterior"
                             << "SIN NINGUNA GARANTÍA";
    // The notice must not vanish with the language modules.
    QTest::newRow("no language module") << QString() << "GNU General Public License, version 3 or later"
                                        << "ABSOLUTELY NO WARRANTY";
}

void TestStartWindows::aboutNamesTheLicence()
{
    QFETCH(QString, language);
    QFETCH(QString, licence);
    QFETCH(QString, warranty);
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    QTemporaryDir empty;
    ctx.ProgramDirectory = language.isEmpty() ? empty.path() : ShippedProgramDirectory();
    QString name = language.isEmpty() ? QStringLiteral("english") : language;
    LoadLanguage(ctx, name);
    QCOMPARE(fakes.messages.shown.isEmpty(), !language.isEmpty());

    frmSplash splash(ctx);
    const QStringList lines = splash.lblLicence->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).contains(licence), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(warranty), qPrintable(lines.at(1)));
    QVERIFY(!splash.lblCopyright->text().contains(QStringLiteral("All rights reserved")));
}

QTEST_MAIN(TestStartWindows)
#include "test_startwindows.moc"
