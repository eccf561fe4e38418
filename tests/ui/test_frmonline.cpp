// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "AppWindows.h"
#include "DeviceControlPanel.h"
#include "FakeSeams.h"
#include "FrmMain.h"
#include "FrmOptionenOnline.h"
#include "KeystrokeOutput.h"
#include "Language.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "ModalDriver.h"
#include "OnlineSession.h"
#include "OnlineRunFixture.h"
#include "OnlineSimulatorHost.h"
#include "OnlineTrend.h"
#include "PortMapping.h"
#include "PseudoTerminal.h"
#include "QtSeams.h"
#include "TestEnvironment.h"
#include "WindowParts.h"
#include "frmAnzeigeBig.h"
#include "frmOnline.h"
#include "frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// A value shown as the instrument of the first protocol sends it, typed
// rather than listed, so the list leaves the layout as it is.
void ShowValue(frmOnline &w, const QString &valueText)
{
    QString telegram = valueText;
    telegram.remove(QStringLiteral(" mm"));
    if (telegram != valueText)
        telegram += QStringLiteral("mm");
    w.session().setKeystrokeMode(true);
    w.session().receive(QStringLiteral("\r\n") + telegram + QStringLiteral("\r\n"));
    w.session().setKeystrokeMode(false);
}

// A desktop that lets the program type until it withdraws its permission.
class WithdrawingBackend final : public KeystrokeBackend
{
public:
    WithdrawingBackend(QList<QList<KeyStroke>> &typed, const bool &permitted)
        : m_typed(typed), m_permitted(permitted)
    {
    }
    bool available(QString *why) override
    {
        if (!m_permitted && why)
            *why = QStringLiteral("permission withdrawn");
        return m_permitted;
    }
    void type(const QList<KeyStroke> &strokes) override { m_typed.append(strokes); }

private:
    QList<QList<KeyStroke>> &m_typed;
    const bool &m_permitted;
};

} // namespace

class TestFrmOnline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startSetsTheLanguageTexts();
    void protocol1ValuesReachListAndLargeDisplay();
    void protocol3ValuesAreAcknowledged_data();
    void protocol3ValuesAreAcknowledged();
    void firstStartShowsAboutThenOptionsWithoutOpening();
    void protocol2StartResetsThenLeavesRest();
    void largeDisplayAboveOrBelow();
    void largeDisplayLeavesKeysAndDialogsToTheWindow();
    void longValueKeepsTheDisplaysAndShowsItsStart();
    void deleteButtonsRenumber();
    void deletionTakesTheLineTheUserChose_data();
    void deletionTakesTheLineTheUserChose();
    void newestLineStaysInViewAtEveryTick_data();
    void newestLineStaysInViewAtEveryTick();
    void saveWritesTheListCancelIsQuietAFailureSays74();
    void exitOffersTheSaveOfUnsavedValues_data();
    void exitOffersTheSaveOfUnsavedValues();
    void cancelledSaveKeepsTheWindowAndValues();
    void exitAsksSaveDiscardOrCancel_data();
    void exitAsksSaveDiscardOrCancel();
    void exitAfterDeleteAllWhileStreamingCanDiscard();
    void unsentOutputAsksAbortRetryIgnore();
    void sendModeTypesInsteadOfListing();
    void sendModeWithoutBackendKeepsListing();
    void withdrawnPermissionEndsSendModeAndListsTheValues();
    void panelSwitchShowsSeriesOrMonitoring();
    void windowKeepsItsSizeAndFitsASmallScreen_data();
    void windowKeepsItsSizeAndFitsASmallScreen();
    void monitoringHeadingsStandOverTheirFields();
    void switchToOfflineAndBackKeepsUnsavedValues();
    void exitFromOfflineOffersTheOnlineValues_data();
    void exitFromOfflineOffersTheOnlineValues();
    void backFromOfflineWithASavedListKeepsCounting();
    void seriesFillsTheListAtItsInterval();
    void refusedIntervalShowsThePointAndSaysWhy_data();
    void refusedIntervalShowsThePointAndSaysWhy();
    void emptiedLogFileNameStaysEmpty_data();
    void emptiedLogFileNameStaysEmpty();
    void waitFrameShowsOnlyWhileWritingAndMovesNothing();
    void monitoringReactsToAValueAboveTheLimit();
};

void TestFrmOnline::startSetsTheLanguageTexts()
{
    OnlineRun run(sim::OnlineProtocol::One);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(w.windowTitle().endsWith(run.ctx.Text(502)));
    // Menu entries carry a mnemonic of their own.
    QCOMPARE(WithoutMnemonic(w.mnSave->text()), run.ctx.Text(609));
    QCOMPARE(w.mnuSend->text(), run.ctx.Text(676));
    QCOMPARE(w.cmdDelAkt->text(), run.ctx.Text(616));
    QCOMPARE(w.devicePanel().cmdControl[0]->text(), run.ctx.Text(629));
    QCOMPARE(w.devicePanel().cmdControl[12]->text(), run.ctx.Text(651));
    QCOMPARE(w.devicePanel().lblOnline[21]->text(), run.ctx.Text(659));
    QCOMPARE(w.devicePanel().lblOnline[11]->text(), QStringLiteral("(mm)"));
    QCOMPARE(w.devicePanel().cmdActionTest[5]->text(), run.ctx.Text(665));
    QCOMPARE(w.lblTrademark->text(), QString(QChar(174)));
    QCOMPARE(w.Toolbar1[2]->toolTip(), run.ctx.Text(620));
    QCOMPARE(w.panel(5)->toolTip(), run.ctx.Text(62));
    QVERIFY(w.frmControl[0]->isVisible());
    QVERIFY(!w.frmControl[1]->isVisible());
    QVERIFY(!w.mnuOnline->isVisible());
    QVERIFY(w.Timer2->isActive());
    QVERIFY(w.isEnabled());
    QVERIFY(!w.frmWarten->isVisible());
    QCOMPARE(w.devicePanel().txtLumoGrenze[0]->text(), QStringLiteral("20.1"));
    QCOMPARE(w.devicePanel().txtLumoGrenze[4]->text(), QStringLiteral("300"));
    QCOMPARE(w.devicePanel().txtLogfile->text(), QStringLiteral("Monitoring.csv"));
    QVERIFY(w.devicePanel().cmdControl[2]->isEnabled() == false && w.devicePanel().cmdControl[6]->isEnabled() == false);
    QVERIFY(run.fakes.messages.shown.isEmpty());
}

void TestFrmOnline::protocol1ValuesReachListAndLargeDisplay()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34, -1.5});
    run.start();
    QTest::mouseClick(run.window().Toolbar1[2], Qt::LeftButton);
    QVERIFY(run.window().bigDisplay().isVisible());
    QVERIFY(run.waitForLines(3));
    const QStringList lines = run.lines();
    QCOMPARE(lines.at(0), QStringLiteral("00001 +0012.34 mm 2026-03-08 16:06:09"));
    QCOMPARE(lines.at(1), QStringLiteral("00002 -0001.50 mm 2026-03-08 16:06:09"));
    QVERIFY(QTest::qWaitFor([&] {
        return run.window().bigDisplay().lblAnzeigeBig->text() == run.window().txtAnzeige->text()
               && !run.window().txtAnzeige->text().isEmpty();
    }));
    QCOMPARE(run.window().panel(5)->text(), QString::number(run.window().measurementList().count()));
    QCOMPARE(run.window().lstMesswerte->currentIndex().row(), run.window().measurementList().count() - 1);
    QVERIFY(!run.window().session().listSaved());
    QCOMPARE(run.window().bigDisplay().windowTitle(), run.ctx.Text(618));
    QTest::mouseClick(run.window().Toolbar1[2], Qt::LeftButton);
    QVERIFY(!run.window().bigDisplay().isVisible());
}

void TestFrmOnline::protocol3ValuesAreAcknowledged_data()
{
    QTest::addColumn<bool>("noAck");
    QTest::newRow("acknowledged") << false;
    QTest::newRow("/NOACK") << true;
}

void TestFrmOnline::protocol3ValuesAreAcknowledged()
{
    QFETCH(bool, noAck);
    OnlineRun run(sim::OnlineProtocol::Three, {12.5, 3});
    run.ctx.NoAck = noAck;
    Store().setValue(QStringLiteral("settings/KommaChar"), QStringLiteral("."));
    run.start();
    QVERIFY(run.waitForLines(2));
    QVERIFY(run.lines().at(0).startsWith(QStringLiteral("00001 A+ ")));
    QVERIFY(run.lines().at(0).contains(QStringLiteral("12.5 mm")));
    if (noAck) {
        QTest::qWait(300);
        QVERIFY(run.instrument->receivedLog().isEmpty());
        return;
    }
    QVERIFY(QTest::qWaitFor([&] { return run.instrument->ackCount() >= 2; }, ArrivalTimeoutMs));
    QVERIFY(run.instrument->receivedLog().startsWith(Ack + Ack));
}

void TestFrmOnline::firstStartShowsAboutThenOptionsWithoutOpening()
{
    OnlineRun run(sim::OnlineProtocol::Two);
    StoreOnlineDevice(QStringLiteral("COM0"), QStringLiteral("4800,n,8,2"), QStringLiteral("Protokoll_2"));
    QStringList seen;
    ModalDriver driver([&](QWidget *modal) {
        if (auto *splash = qobject_cast<frmSplash *>(modal)) {
            seen.append(QStringLiteral("about"));
            QTest::keyClick(splash, Qt::Key_Return);
        }
    });
    run.start();
    QCOMPARE(seen, QStringList{QStringLiteral("about")});
    QVERIFY(run.window().options());
    QVERIFY(run.window().options()->isVisible());
    QCOMPARE(run.fakes.messages.texts(), QStringList{run.ctx.Text(621)});
    QVERIFY(!run.window().MSComm1.PortOpen());
    QTest::qWait(300);
    QVERIFY(run.instrument->commands().isEmpty());
    QVERIFY(run.window().frmControl[1]->isVisible());
}

void TestFrmOnline::protocol2StartResetsThenLeavesRest()
{
    OnlineRun run(sim::OnlineProtocol::Two);
    run.start();
    QElapsedTimer sinceStart;
    sinceStart.start();
    frmOnline &w = run.window();
    QVERIFY(w.frmControl[1]->isVisible());
    QVERIFY(!w.frmControl[0]->isVisible());
    QVERIFY(!w.frmControl[1]->isEnabled());
    QCOMPARE(w.devicePanel().lblOnline[9]->text(), run.ctx.Text(648));
    QVERIFY(QTest::qWaitFor([&] { return !run.instrument->commands().isEmpty(); }, ArrivalTimeoutMs));
    QCOMPARE(run.instrument->commands().at(0).text, QByteArray("GR"));
    // The status reply shows the firmware and leaves the rest mode at once.
    QVERIFY(QTest::qWaitFor([&] { return w.devicePanel().lblOnline[5]->text() == run.ctx.Text(630) + QStringLiteral(" V2.13"); },
                            ArrivalTimeoutMs));
    QVERIFY(QTest::qWaitFor([&] { return w.frmControl[1]->isEnabled(); }, ArrivalTimeoutMs));
    QVERIFY(sinceStart.elapsed() >= 2000); // the reset holds the panel for 2.5 s
    QVERIFY(QTest::qWaitFor([&] { return run.instrument->commands().size() >= 3; }, ArrivalTimeoutMs));
    QList<QByteArray> commands;
    for (const sim::RecognisedCommand &command : run.instrument->commands())
        commands.append(command.text);
    QCOMPARE(commands, (QList<QByteArray>{"GR", "FR0", "FR0"}));
    QVERIFY(run.instrument->receivedLog().startsWith(QByteArray("GR\n\rFR0\n\rFR0\n\r")));
    QVERIFY(w.devicePanel().lblOnline[9]->text().isEmpty());
    QVERIFY(!w.devicePanel().cmdControl[5]->isEnabled() && w.devicePanel().cmdControl[2]->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return w.txtAnzeige->text().endsWith(QStringLiteral(" mm ")); }, ArrivalTimeoutMs));
    QVERIFY(run.lines().isEmpty()); // device values go to the series, not straight to the list
}

void TestFrmOnline::largeDisplayAboveOrBelow()
{
    OnlineRun run(sim::OnlineProtocol::One);
    run.start();
    frmOnline &w = run.window();
    const QRect area = w.screen()->availableGeometry();
    frmAnzeigeBig &big = w.bigDisplay();
    big.resize(300, 100);
    big.show();
    QVERIFY(QTest::qWaitForWindowExposed(&big));
    w.resize(400, 200);
    w.move(area.left() + 10, area.top() + 250);
    QCoreApplication::processEvents();
    big.placeBeside(w, QStringLiteral("Large"), QStringLiteral("+1.0 mm"));
    QCoreApplication::processEvents();
    QCOMPARE(big.frameGeometry().bottom() + 1, w.frameGeometry().top());
    QCOMPARE(big.frameGeometry().left(), w.frameGeometry().left());
    QCOMPARE(big.lblAnzeigeBig->text(), QStringLiteral("+1.0 mm"));
    QCOMPARE(big.size(), QSize(300, 100));
    w.move(area.left() + 10, area.top());
    QCoreApplication::processEvents();
    big.placeBeside(w, QStringLiteral("Large"), QString());
    QCoreApplication::processEvents();
    QCOMPARE(big.frameGeometry().top(), w.frameGeometry().bottom() + 1);
    // No room above or below: inside the screen, clear of the title bar.
    w.resize(400, area.height() - 40);
    w.move(area.left() + 10, area.top() + 5);
    QCoreApplication::processEvents();
    big.placeBeside(w, QStringLiteral("Large"), QString());
    QCoreApplication::processEvents();
    QVERIFY(area.contains(big.frameGeometry()));
    QVERIFY(big.frameGeometry().top() >= w.geometry().top());
}

// The large display is the online window's tool window: dialogs come up
// above it, showing it leaves the keyboard with the window (Ctrl+S saves),
// and where the screen leaves no room it keeps clear of the trend plot.
void TestFrmOnline::largeDisplayLeavesKeysAndDialogsToTheWindow()
{
    OnlineRun run(sim::OnlineProtocol::One);
    run.start();
    frmOnline &w = run.window();
    w.setGeometry(w.screen()->availableGeometry().adjusted(0, 30, 0, 0));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(run.waitForLines(2));
    QWidget *focus = QApplication::focusWidget();

    QTest::mouseClick(w.Toolbar1[2], Qt::LeftButton);
    frmAnzeigeBig &big = w.bigDisplay();
    QVERIFY(big.isVisible());
    QCOMPARE(big.windowType(), Qt::Tool);
    QCOMPARE(big.parentWidget(), &w);
    QVERIFY(!big.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(big.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(QApplication::focusWidget(), focus);

    run.fakes.fileDialogs.fileNames.push_back(std::nullopt);
    QTest::keySequence(&w, QKeySequence::Save);
    QCOMPARE(run.fakes.fileDialogs.saveRequests.size(), 1);
    // Clicked into, the display still takes the window's shortcuts, and a
    // dialog asked for then belongs to the online window.
    big.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&big));
    QCOMPARE(DialogParent(), &w);
    run.fakes.fileDialogs.fileNames.push_back(std::nullopt);
    QTest::keySequence(&big, QKeySequence::Save);
    QCOMPARE(run.fakes.fileDialogs.saveRequests.size(), 2);

    const auto onScreen = [](const QWidget &widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); };
    const QWidget &plot = *w.trend().plotPage();
    w.trend().menuAction()->trigger();
    QVERIFY(plot.isVisible());
    QCoreApplication::processEvents();
    QVERIFY(!big.frameGeometry().intersects(onScreen(plot)));
    QVERIFY(!big.frameGeometry().intersects(onScreen(*w.lstMesswerte)));
    w.trend().menuAction()->trigger();
    QTest::mouseClick(w.Toolbar1[2], Qt::LeftButton);
    QVERIFY(!big.isVisible());
    // Shown while the plot is up, it does not cover it either.
    w.trend().menuAction()->trigger();
    QTest::mouseClick(w.Toolbar1[2], Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!big.frameGeometry().intersects(onScreen(plot)));
}

// A long value neither widens the large display nor pushes later values
// off it; what does not fit shows its start. The same for txtAnzeige.
void TestFrmOnline::longValueKeepsTheDisplaysAndShowsItsStart()
{
    OnlineRun run(sim::OnlineProtocol::One);
    run.start();
    frmOnline &w = run.window();
    w.MSComm1.close();
    frmAnzeigeBig &big = w.bigDisplay();
    big.placeBeside(w, run.ctx.Text(618), QString());
    big.show();
    QVERIFY(QTest::qWaitForWindowExposed(&big));
    const QSize bigSize = big.size();
    const QSize valueSize = w.txtAnzeige->size();
    const QString longValue = QStringLiteral("-12345678901234567890123456789012345678901.23 mm");
    QCOMPARE(longValue.size(), 48);
    ShowValue(w, longValue);
    QCoreApplication::processEvents();
    QCOMPARE(big.size(), bigSize);
    QCOMPARE(w.txtAnzeige->size(), valueSize);
    QCOMPARE(big.lblAnzeigeBig->text(), longValue);
    QFontMetrics bigType(big.lblAnzeigeBig->font());
    QVERIFY(bigType.horizontalAdvance(longValue) <= big.lblAnzeigeBig->contentsRect().width());
    const QString endless = QStringLiteral("-") + QString(300, QLatin1Char('9'));
    ShowValue(w, endless);
    QCoreApplication::processEvents();
    QCOMPARE(big.size(), bigSize);
    QVERIFY(big.lblAnzeigeBig->alignment() & Qt::AlignLeft); // the sign and leading digits in view
    QVERIFY(w.txtAnzeige->alignment() & Qt::AlignLeft);
    QCOMPARE(w.txtAnzeige->cursorPosition(), 0);
    ShowValue(w, QStringLiteral("+0001.00 mm"));
    QCoreApplication::processEvents();
    QCOMPARE(big.size(), bigSize);
    QVERIFY(big.lblAnzeigeBig->alignment() & Qt::AlignHCenter);
    QVERIFY(w.txtAnzeige->alignment() & Qt::AlignHCenter);
    QCOMPARE(w.txtAnzeige->font().pixelSize(), 40);
}

void TestFrmOnline::deleteButtonsRenumber()
{
    OnlineRun run(sim::OnlineProtocol::One, {1, 2, 3}, 50);
    run.start();
    QVERIFY(run.waitForLines(3));
    run.window().MSComm1.close(); // no more values
    QTest::qWait(300);
    const int count = run.window().measurementList().count();
    run.window().lstMesswerte->setCurrentIndex(run.window().measurementList().index(0));
    QTest::mouseClick(run.window().cmdDelAkt, Qt::LeftButton);
    QCOMPARE(run.window().measurementList().count(), count - 1);
    QVERIFY(run.lines().at(0).startsWith(QStringLiteral("00001 +0002.00 mm")));
    QCOMPARE(run.window().panel(5)->text(), QString::number(count - 1));
    QTest::mouseClick(run.window().cmdDelAll, Qt::LeftButton);
    QCOMPARE(run.window().measurementList().count(), 0);
    QCOMPARE(run.window().panel(5)->text(), QStringLiteral("0"));
    QVERIFY(run.window().session().listSaved());
}

void TestFrmOnline::deletionTakesTheLineTheUserChose_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("click on a line") << "click";
    QTest::newRow("click on the newest line") << "click newest";
    QTest::newRow("arrow key") << "key up";
}

// A line the user chose stays chosen while values arrive, and the deletion
// takes that line, never the newest one; Escape makes the list follow again.
void TestFrmOnline::deletionTakesTheLineTheUserChose()
{
    QFETCH(QString, choice);
    QList<double> values;
    for (int i = 1; i <= 200; ++i)
        values.append(i);
    OnlineRun run(sim::OnlineProtocol::One, values, 50);
    frmOnline &w = run.window();
    run.start();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(run.waitForLines(4));
    MeasurementListView *list = w.lstMesswerte;
    int chosen = -1;
    if (choice == QLatin1String("key up")) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Up);
        chosen = list->currentIndex().row();
    } else {
        chosen = choice == QLatin1String("click") ? 1 : list->currentIndex().row();
        const QRect line = list->visualRect(w.measurementList().index(chosen));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    }
    QVERIFY(chosen >= 0);
    const QString chosenLine = w.measurementList().line(chosen);
    const int countAtChoice = w.measurementList().count();
    QVERIFY(run.waitForLines(countAtChoice + 5));
    QCOMPARE(list->currentIndex().row(), chosen);
    QCOMPARE(list->chosenRow(), chosen);

    const QStringList before = run.lines();
    QTest::mouseClick(w.cmdDelAkt, Qt::LeftButton);
    const QStringList after = run.lines();
    QVERIFY(after.size() >= before.size() - 1);
    const auto valueOf = [](const QString &line) { return line.mid(line.indexOf(QLatin1Char(' '))); };
    for (int row = 0; row < chosen; ++row)
        QCOMPARE(after.at(row), before.at(row));
    for (int row = chosen; row < before.size() - 1; ++row)
        QCOMPARE(valueOf(after.at(row)), valueOf(before.at(row + 1)));
    QVERIFY(!after.contains(chosenLine));
    QVERIFY(!w.session().listSaved());

    // The neighbour selected after the deletion stays while values arrive.
    const int kept = list->chosenRow();
    QVERIFY(kept >= 0);
    QVERIFY(run.waitForLines(after.size() + 3));
    QCOMPARE(list->chosenRow(), kept);

    // Escape hands the list back to the newest line.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!list->userHasChosen());
    QVERIFY(run.waitForLines(w.measurementList().count() + 2));
    QCOMPARE(list->chosenRow(), w.measurementList().count() - 1);
}

void TestFrmOnline::newestLineStaysInViewAtEveryTick_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("perTick");
    QTest::addColumn<int>("startWith");
    QTest::newRow("one value a tick") << 400 << 1 << 0;
    QTest::newRow("bursts of four") << 200 << 4 << 0;
    QTest::newRow("after a hundred thousand") << 50 << 3 << 100000;
}

// The list follows: after every Timer2 tick the newest line lies inside the
// visible part of the list, at any list size.
void TestFrmOnline::newestLineStaysInViewAtEveryTick()
{
    QFETCH(int, ticks);
    QFETCH(int, perTick);
    QFETCH(int, startWith);
    OnlineRun run(sim::OnlineProtocol::One);
    frmOnline &w = run.window();
    w.resize(1000, 660);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString telegram = QStringLiteral("+0012.34mm\r\n");
    run.ctx.OnlineProtocol = TelegramProtocol::Protocol1;
    w.session().receive(QStringLiteral("\r\n"));
    int number = 0;
    for (; number < startWith; ++number)
        w.session().receive(telegram);
    for (int tick = 0; tick < ticks; ++tick) {
        for (int i = 0; i < perTick; ++i, ++number)
            w.session().receive(telegram);
        QCoreApplication::processEvents();
        const QModelIndex last = w.measurementList().index(number - 1);
        QCOMPARE(w.lstMesswerte->currentIndex(), last);
        const QRect shown = w.lstMesswerte->visualRect(last);
        QVERIFY2(w.lstMesswerte->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("line %1 at %2,%3 %4x%5 outside the view after tick %6")
                                .arg(number).arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()).arg(tick)));
        QCOMPARE(w.lstMesswerte->indexAt(shown.center()), last);
    }
}

void TestFrmOnline::saveWritesTheListCancelIsQuietAFailureSays74()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    QVERIFY(run.waitForLines(2));
    run.window().MSComm1.close();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("values.csv"));
    run.fakes.fileDialogs.fileNames.push_back(file);
    QTest::mouseClick(run.window().Toolbar1[0], Qt::LeftButton);
    QVERIFY(run.window().session().listSaved());
    const QList<QByteArray> records = ReadFile(file).split('\n');
    QCOMPARE(records.size() - 1, run.window().measurementList().count());
    QCOMPARE(records.at(0), QByteArray("00001;+0012.34;mm;2026-03-08;16:06:09\r"));
    QVERIFY(run.fakes.messages.shown.isEmpty());
    QVERIFY(!run.window().frmWarten->isVisible());

    // A cancel is the user's choice and says nothing; a write that fails says
    // text 74 with the file and the system's reason.
    run.fakes.fileDialogs.fileNames.push_back(std::nullopt);
    run.window().mnSave->trigger();
    QVERIFY(run.fakes.messages.shown.isEmpty());
    const QString unwritable = folder.filePath(QStringLiteral("missing/values.csv"));
    run.fakes.fileDialogs.fileNames.push_back(unwritable);
    run.window().mnSave->trigger();
    QCOMPARE(run.fakes.messages.shown.size(), 1);
    const ShownMessage failure = run.fakes.messages.shown.first();
    QVERIFY(failure.text.startsWith(run.ctx.Text(74) + QLatin1Char('\r') + unwritable + QStringLiteral(": ")));
    QCOMPARE(failure.icon, MsgIcon::Critical);
}

void TestFrmOnline::exitOffersTheSaveOfUnsavedValues_data()
{
    QTest::addColumn<bool>("sendMode");
    QTest::addColumn<bool>("throughMenu");
    QTest::newRow("exit menu") << false << true;
    QTest::newRow("close box") << false << false;
    QTest::newRow("send mode on") << true << true;
}

void TestFrmOnline::exitOffersTheSaveOfUnsavedValues()
{
    QFETCH(bool, sendMode);
    QFETCH(bool, throughMenu);
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    QVERIFY(run.waitForLines(1));
    if (sendMode) {
        run.window().mnuSend->trigger();
        QVERIFY(run.window().mnuSend->isChecked());
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("exit.csv"));
    run.fakes.fileDialogs.fileNames.push_back(file);
    if (throughMenu)
        run.window().mnuFileExit->trigger();
    else
        run.window().close();
    QCOMPARE(run.fakes.fileDialogs.saveRequests.size(), sendMode ? 0 : 1);
    QCOMPARE(QFile::exists(file), !sendMode);
    QCOMPARE(run.quits, 1);
    QVERIFY(run.windows.programEnded());
    QVERIFY(!run.window().MSComm1.PortOpen());
    QCOMPARE(Store().value(QStringLiteral("Onlinemode/Port")).toString(), QStringLiteral("COM2"));
}

void TestFrmOnline::cancelledSaveKeepsTheWindowAndValues()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    QVERIFY(run.waitForLines(1));
    run.fakes.fileDialogs.fileNames.push_back(std::nullopt);
    run.window().mnuFileExit->trigger();
    QCOMPARE(run.fakes.messages.texts(), QStringList{run.ctx.Text(810)});
    QCOMPARE(run.quits, 0);
    QVERIFY(run.window().isVisible());
    QVERIFY(run.window().measurementList().count() >= 1);
    QVERIFY(run.window().MSComm1.PortOpen());
}

void TestFrmOnline::exitAsksSaveDiscardOrCancel_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<MsgAnswer>("answer");
    const char *ways[] = {"exit menu", "exit tool button", "close box"};
    for (const char *way : ways) {
        QTest::addRow("%s, save", way) << QString::fromLatin1(way) << MsgAnswer::Save;
        QTest::addRow("%s, discard", way) << QString::fromLatin1(way) << MsgAnswer::Discard;
        QTest::addRow("%s, cancel", way) << QString::fromLatin1(way) << MsgAnswer::Cancel;
    }
}

// Every way out asks first: Save writes the file and leaves, Discard leaves
// without a file dialog, Cancel stays with the values and the port.
void TestFrmOnline::exitAsksSaveDiscardOrCancel()
{
    QFETCH(QString, way);
    QFETCH(MsgAnswer, answer);
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    QVERIFY(run.waitForLines(1));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("exit.csv"));
    run.fakes.fileDialogs.fileNames.push_back(file);
    run.fakes.messages.answerNext(answer);
    if (way == QLatin1String("exit menu"))
        run.window().mnuFileExit->trigger();
    else if (way == QLatin1String("exit tool button"))
        QTest::mouseClick(run.window().Toolbar1[3], Qt::LeftButton);
    else
        run.window().close();
    QCOMPARE(run.fakes.messages.shown.size(), 1);
    QCOMPARE(run.fakes.messages.shown.at(0).text, run.ctx.Text(810));
    QCOMPARE(run.fakes.messages.shown.at(0).buttons, MsgButtons::SaveDiscardCancel);
    QCOMPARE(run.fakes.fileDialogs.saveRequests.size(), answer == MsgAnswer::Save ? 1 : 0);
    QCOMPARE(QFile::exists(file), answer == MsgAnswer::Save);
    const bool left = answer != MsgAnswer::Cancel;
    QCOMPARE(run.quits, left ? 1 : 0);
    QCOMPARE(run.window().MSComm1.PortOpen(), !left);
    if (!left) {
        QVERIFY(run.window().isVisible());
        const int kept = run.window().measurementList().count();
        QVERIFY(kept >= 1);
        QVERIFY(run.waitForLines(kept + 1)); // still receiving
    }
}

// With an instrument streaming, a value arrives between "Delete all" and
// Exit; the question still lets the user leave without saving.
void TestFrmOnline::exitAfterDeleteAllWhileStreamingCanDiscard()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    QVERIFY(run.waitForLines(2));
    QTest::mouseClick(run.window().cmdDelAll, Qt::LeftButton);
    QVERIFY(run.waitForLines(1));
    run.fakes.messages.answerNext(MsgAnswer::Discard);
    run.window().mnuFileExit->trigger();
    QCOMPARE(run.fakes.messages.texts(), QStringList{run.ctx.Text(810)});
    QVERIFY(run.fakes.fileDialogs.saveRequests.isEmpty());
    QCOMPARE(run.quits, 1);
    QVERIFY(run.windows.programEnded());
}

void TestFrmOnline::unsentOutputAsksAbortRetryIgnore()
{
    PseudoTerminal line; // nobody reads it: output stays in the buffer
    OnlineRun run(sim::OnlineProtocol::One);
    AssignSerialDevice(run.ctx, 2, line.slavePath());
    run.start();
    QVERIFY(run.window().MSComm1.PortOpen());
    run.window().cmdDelAll_Click();
    run.window().MSComm1.Output(QString(200000, QLatin1Char('x')));
    QVERIFY(run.window().MSComm1.OutBufferCount() > 0);
    int questions = 0;
    auto clockAhead = std::make_unique<QTimer>();
    QObject::connect(clockAhead.get(), &QTimer::timeout, [&] { run.fakes.clock.advanceSeconds(1); });
    clockAhead->start(5);
    run.fakes.messages.answerNext(MsgAnswer::Retry);
    run.fakes.messages.answerNext(MsgAnswer::Abort);
    run.window().close();
    questions = int(run.fakes.messages.shown.size());
    QCOMPARE(questions, 2);
    QCOMPARE(run.fakes.messages.shown.at(0).text, QStringLiteral("Daten können nicht gesendet werden"));
    QCOMPARE(run.fakes.messages.shown.at(0).buttons, MsgButtons::AbortRetryIgnore);
    QCOMPARE(run.fakes.messages.shown.at(0).icon, MsgIcon::Question);
    QCOMPARE(run.quits, 0);
    QVERIFY(run.window().MSComm1.PortOpen());
    run.fakes.messages.answerNext(MsgAnswer::Ignore);
    run.window().close();
    QCOMPARE(run.quits, 1);
    QVERIFY(!run.window().MSComm1.PortOpen());
}

void TestFrmOnline::sendModeTypesInsteadOfListing()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    run.window().mnuSend->trigger();
    QVERIFY(run.window().mnuSend->isChecked());
    QVERIFY(run.window().isMinimized());
    run.window().cmdDelAll_Click();
    QVERIFY(QTest::qWaitFor([&] { return run.typed.size() >= 2; }, ArrivalTimeoutMs));
    QCOMPARE(KeystrokesText(run.typed.at(0)), QStringLiteral("{+}0012.34{ENTER}"));
    QCOMPARE(run.window().measurementList().count(), 0);
    QVERIFY(run.window().session().listSaved());
    run.window().mnuSend->trigger();
    QVERIFY(!run.window().mnuSend->isChecked());
    QVERIFY(run.waitForLines(1));
}

void TestFrmOnline::sendModeWithoutBackendKeepsListing()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.window().setKeystrokeBackend(std::make_unique<RecordingBackend>(run.typed, false));
    run.start();
    run.window().mnuSend->trigger();
    QCOMPARE(run.fakes.messages.shown.size(), 1);
    QCOMPARE(run.fakes.messages.shown.at(0).icon, MsgIcon::Critical);
    QVERIFY(!run.window().mnuSend->isChecked());
    QVERIFY(!run.window().isMinimized());
    QVERIFY(run.waitForLines(2));
    QVERIFY(run.typed.isEmpty());
    QCOMPARE(run.fakes.messages.shown.size(), 1);
}

// No value goes into nowhere: once the desktop stops taking keystrokes, the
// mode ends with one message and the values fill the list again.
void TestFrmOnline::withdrawnPermissionEndsSendModeAndListsTheValues()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34, 5.5}, 50);
    bool permitted = true;
    run.window().setKeystrokeBackend(std::make_unique<WithdrawingBackend>(run.typed, permitted));
    run.start();
    run.window().mnuSend->trigger();
    QVERIFY(run.window().mnuSend->isChecked());
    QVERIFY(QTest::qWaitFor([&] { return !run.typed.isEmpty(); }, ArrivalTimeoutMs));
    run.window().cmdDelAll_Click();
    const qsizetype typedBefore = run.typed.size();

    permitted = false;
    QVERIFY(run.waitForLines(2));
    QVERIFY(!run.window().mnuSend->isChecked());
    QCOMPARE(run.fakes.messages.shown.size(), 1);
    QCOMPARE(run.fakes.messages.shown.at(0).icon, MsgIcon::Critical);
    QVERIFY(run.fakes.messages.shown.at(0).text.contains(QLatin1String("permission withdrawn")));
    QCOMPARE(run.typed.size(), typedBefore);
    // The first value not typed is the first one listed.
    QVERIFY2(run.lines().at(0).startsWith(QLatin1String("00001 ")), qPrintable(run.lines().at(0)));
    QVERIFY(!run.window().session().listSaved());
}

void TestFrmOnline::panelSwitchShowsSeriesOrMonitoring()
{
    OnlineRun run(sim::OnlineProtocol::Two);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(QTest::qWaitFor([&] { return w.frmControl[1]->isEnabled(); }, ArrivalTimeoutMs));
    QVERIFY(w.devicePanel().frmLumoMessreihe->isVisible());
    QVERIFY(!w.devicePanel().frmLumoUeberwachung->isVisible());
    QTest::mouseClick(w.devicePanel().OptionLumo[1], Qt::LeftButton);
    QVERIFY(!w.devicePanel().frmLumoMessreihe->isVisible());
    QVERIFY(w.devicePanel().frmLumoUeberwachung->isVisible());
    for (int index : {0, 1, 2, 3, 4, 5, 6, 9, 10})
        QVERIFY2(!w.devicePanel().cmdControl[size_t(index)]->isEnabled(), qPrintable(QString::number(index)));
    QTest::mouseClick(w.devicePanel().OptionLumo[0], Qt::LeftButton);
    QVERIFY(w.devicePanel().frmLumoMessreihe->isVisible());
    // Out of rest and not active since the start: each toggle offers only its other side.
    for (int index : {0, 1, 2, 3, 4, 9, 10})
        QVERIFY2(w.devicePanel().cmdControl[size_t(index)]->isEnabled(), qPrintable(QString::number(index)));
    for (int index : {5, 6})
        QVERIFY2(!w.devicePanel().cmdControl[size_t(index)]->isEnabled(), qPrintable(QString::number(index)));
}

void TestFrmOnline::windowKeepsItsSizeAndFitsASmallScreen_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"english", "german", "spain", "french"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

// Switching panels and an alarm in the status line leave the window's size
// alone, and in every state the window needs no more than a 1024x768 screen
// offers (with room for a title bar and frame).
void TestFrmOnline::windowKeepsItsSizeAndFitsASmallScreen()
{
    QFETCH(QString, language);
    OnlineRun run(sim::OnlineProtocol::Two);
    LoadLanguage(run.ctx, language);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(WaitForDevicePanel(w));
    const QSize small(1024 - 10, 768 - 40);
    auto fits = [&](const char *state) {
        QCoreApplication::processEvents();
        const QSize needed = w.minimumSizeHint().expandedTo(w.minimumSize());
        if (needed.width() > small.width() || needed.height() > small.height()) {
            qWarning("%s: needs %dx%d", state, needed.width(), needed.height());
            return false;
        }
        return true;
    };
    QVERIFY(fits("series"));
    const QSize size = w.size();
    QTest::mouseClick(w.devicePanel().OptionLumo[1], Qt::LeftButton);
    QVERIFY(fits("monitoring"));
    QCOMPARE(w.size(), size);
    // The longest status: a fault, with its time stamp on a second line.
    w.MSComm1.close();
    MonitoringInputs inputs = MonitoringInputs::FromSettings(run.ctx);
    inputs.limits[DisturbanceSeconds] = QStringLiteral("1");
    QVERIFY(w.session().startMonitoring(inputs).started);
    run.fakes.clock.advanceSeconds(3);
    w.Timer2_Timer();
    QVERIFY2(w.session().statusText().startsWith(run.ctx.Text(663)), qPrintable(w.session().statusText()));
    QVERIFY(fits("monitoring in alarm"));
    QCOMPARE(w.size(), size);
    QTest::mouseClick(w.devicePanel().OptionLumo[0], Qt::LeftButton);
    QVERIFY(fits("series after the alarm"));
    QCOMPARE(w.size(), size);
}

// Each part of a two-field heading stands over its field; start and stop
// buttons are equally wide; ON stands beside OFF.
void TestFrmOnline::monitoringHeadingsStandOverTheirFields()
{
    OnlineRun run(sim::OnlineProtocol::Two);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(WaitForDevicePanel(w));
    QTest::mouseClick(w.devicePanel().OptionLumo[1], Qt::LeftButton);
    QCoreApplication::processEvents();
    auto tail = [&](int index) { return w.findChild<QLabel *>(QStringLiteral("lblOnline_%1_tail").arg(index)); };
    auto leftIn = [&](QWidget *over, QWidget *field) {
        const QPoint a = over->mapTo(&w, QPoint(0, 0));
        const QPoint b = field->mapTo(&w, QPoint(0, 0));
        return qAbs(a.x() - b.x()) <= 2 && a.y() < b.y();
    };
    struct Over { int heading; QWidget *first; QWidget *second; };
    const Over heads[] = {{10, w.devicePanel().txtLumoGrenze[0], w.devicePanel().txtLumoAktion[0]},
                          {13, w.devicePanel().txtLumoGrenze[1], w.devicePanel().txtLumoAktion[1]},
                          {15, w.devicePanel().txtLumoGrenze[2], w.devicePanel().txtLumoGrenze[3]},
                          {20, w.devicePanel().txtLumoAktion[3], w.devicePanel().txtLumoAktion[4]}};
    for (const Over &head : heads) {
        QVERIFY(tail(head.heading));
        QVERIFY2(leftIn(w.devicePanel().lblOnline[size_t(head.heading)], head.first), qPrintable(QString::number(head.heading)));
        QVERIFY2(leftIn(tail(head.heading), head.second), qPrintable(QString::number(head.heading)));
        QVERIFY(!w.devicePanel().lblOnline[size_t(head.heading)]->text().contains(QStringLiteral("  ")));
    }
    QCOMPARE(w.devicePanel().lblOnline[10]->text() + QStringLiteral(" ") + tail(10)->text(), QStringLiteral("Upper limit Action"));
    // Equal shares of a row; an odd pixel may go to either.
    QVERIFY(qAbs(w.devicePanel().cmdControl[11]->width() - w.devicePanel().cmdControl[12]->width()) <= 1);
    QTest::mouseClick(w.devicePanel().OptionLumo[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(qAbs(w.devicePanel().cmdControl[7]->width() - w.devicePanel().cmdControl[8]->width()) <= 1);
    const QRect on = w.devicePanel().cmdControl[10]->geometry();
    const QRect off = w.devicePanel().cmdControl[4]->geometry();
    QCOMPARE(on.top(), off.top());
    QVERIFY(on.right() < off.left());
}

void TestFrmOnline::switchToOfflineAndBackKeepsUnsavedValues()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    QVERIFY(run.waitForLines(2));
    QSettings store = Store();
    store.setValue(QStringLiteral("interface/port"), QStringLiteral("COM3"));
    PseudoTerminal module;
    AssignSerialDevice(run.ctx, 3, module.slavePath());
    run.window().mnuOffline->trigger();
    QVERIFY(!run.window().MSComm1.PortOpen());
    QVERIFY(!run.window().isVisible());
    QVERIFY(run.windows.offline().isVisible());
    const QStringList kept = run.lines();
    run.windows.offline().mnuOnline->trigger();
    QVERIFY(run.window().isVisible());
    QVERIFY(run.window().MSComm1.PortOpen());
    QCOMPARE(run.lines().mid(0, kept.size()), kept);
    QVERIFY(!run.window().session().listSaved());
}

// Values left unsaved in the hidden online window are offered when the
// program ends from the offline window, as they would be from their own.
void TestFrmOnline::exitFromOfflineOffersTheOnlineValues_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("save") << MsgAnswer::Save << true;
    QTest::newRow("discard") << MsgAnswer::Discard << true;
    QTest::newRow("cancel") << MsgAnswer::Cancel << false;
}

void TestFrmOnline::exitFromOfflineOffersTheOnlineValues()
{
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, ends);
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    QVERIFY(run.waitForLines(2));
    Store().setValue(QStringLiteral("interface/port"), QStringLiteral("COM3"));
    PseudoTerminal module;
    AssignSerialDevice(run.ctx, 3, module.slavePath());
    run.window().mnuOffline->trigger();
    const QStringList kept = run.lines();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("online.csv"));
    run.fakes.fileDialogs.fileNames.push_back(file);
    run.fakes.messages.shown.clear();
    run.fakes.messages.answerNext(answer);

    run.windows.offline().MnExit_Click();

    QCOMPARE(run.fakes.messages.texts().value(0), run.ctx.Text(812));
    QCOMPARE(run.windows.programEnded(), ends);
    QCOMPARE(run.quits, ends ? 1 : 0);
    QCOMPARE(QFile::exists(file), answer == MsgAnswer::Save);
    if (answer == MsgAnswer::Save)
        QCOMPARE(ReadFile(file).count('\n'), kept.size());
    QCOMPARE(run.lines(), kept); // the list itself is never changed
}

// Coming back with a saved list: the list starts empty, but the numbers go
// on and panel 5 shows the counter the next line continues from.
void TestFrmOnline::backFromOfflineWithASavedListKeepsCounting()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    QVERIFY(run.waitForLines(3));
    run.window().MSComm1.close(); // no more values until the way back
    QTemporaryDir folder;
    run.fakes.fileDialogs.fileNames.push_back(folder.filePath(QStringLiteral("saved.csv")));
    QTest::mouseClick(run.window().Toolbar1[0], Qt::LeftButton);
    QVERIFY(run.window().session().listSaved());
    const int counted = run.window().measurementList().count();
    QCOMPARE(run.window().session().counter(), counted);
    Store().setValue(QStringLiteral("interface/port"), QStringLiteral("COM3"));
    PseudoTerminal module;
    AssignSerialDevice(run.ctx, 3, module.slavePath());
    run.window().mnuOffline->trigger();
    run.windows.offline().mnuOnline->trigger();
    QVERIFY(run.window().isVisible());
    QCOMPARE(run.window().panel(5)->text(), QString::number(run.window().session().counter()));
    QVERIFY(run.waitForLines(1));
    QVERIFY2(run.lines().at(0).startsWith(QStringLiteral("%1 ").arg(counted + 1, 5, 10, QLatin1Char('0'))),
             qPrintable(run.lines().at(0)));
    const QString lastNumber = run.lines().constLast().section(QLatin1Char(' '), 0, 0);
    QVERIFY(QTest::qWaitFor([&] { return run.window().panel(5)->text().toInt() >= lastNumber.toInt(); }));
    QCOMPARE(run.window().session().counter(), counted + run.window().measurementList().count());

    // A deletion then numbers every line by its place, as the list shows it.
    QVERIFY(run.waitForLines(2));
    run.window().MSComm1.close();
    QTest::qWait(300);
    run.window().lstMesswerte->setCurrentIndex(run.window().measurementList().index(1));
    QTest::mouseClick(run.window().cmdDelAkt, Qt::LeftButton);
    const QStringList renumbered = run.lines();
    for (int i = 0; i < renumbered.size(); ++i)
        QVERIFY2(renumbered.at(i).startsWith(QStringLiteral("%1 ").arg(i + 1, 5, 10, QLatin1Char('0'))),
                 qPrintable(renumbered.at(i)));
    QCOMPARE(run.window().panel(5)->text(), QString::number(renumbered.size()));
}


void TestFrmOnline::seriesFillsTheListAtItsInterval()
{
    OnlineRun run(sim::OnlineProtocol::Two, {12.34}, 100);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(WaitForDevicePanel(w));
    w.devicePanel().txtLumoIntervall->setText(QStringLiteral("2,4"));
    FastClock clock(run.fakes.clock);
    QTest::mouseClick(w.devicePanel().cmdControl[7], Qt::LeftButton);
    QCOMPARE(w.devicePanel().txtLumoIntervall->text(), QStringLiteral("2"));
    QVERIFY(w.devicePanel().cmdControl[8]->isEnabled());
    QVERIFY(!w.devicePanel().cmdControl[7]->isEnabled() && !w.devicePanel().OptionLumo[1]->isEnabled());
    const QDateTime started = run.fakes.clock.now();
    QVERIFY(run.waitForLines(4));
    QTest::mouseClick(w.devicePanel().cmdControl[8], Qt::LeftButton);
    const int listed = w.measurementList().count();
    const double programSeconds = started.msecsTo(run.fakes.clock.now()) / 1000.0;
    // One line every two seconds of program time, give or take a tick.
    QVERIFY2(listed <= programSeconds / 2 + 2, qPrintable(QStringLiteral("%1 lines in %2 s").arg(listed).arg(programSeconds)));
    const QStringList lines = run.lines();
    QVERIFY(lines.at(0).startsWith(QStringLiteral("00001 +012.3 mm   2026-03-08 16:06:")));
    QTest::qWait(600);
    QCOMPARE(w.measurementList().count(), listed); // stopped
    QVERIFY(w.devicePanel().cmdControl[7]->isEnabled());
    QVERIFY(w.devicePanel().OptionLumo[1]->isEnabled());
    QVERIFY(!w.session().listSaved());
}

void TestFrmOnline::monitoringReactsToAValueAboveTheLimit()
{
    OnlineRun run(sim::OnlineProtocol::Two, {12.34}, 100);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(WaitForDevicePanel(w));
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("limits.txt"));
    QTest::mouseClick(w.devicePanel().OptionLumo[1], Qt::LeftButton);
    w.devicePanel().txtLumoGrenze[0]->setText(QStringLiteral("10"));
    w.devicePanel().txtLumoAktion[0]->setText(QStringLiteral("/usr/bin/notify / above"));
    w.devicePanel().txtLogfile->setText(log);
    FastClock clock(run.fakes.clock);
    QTest::mouseClick(w.devicePanel().cmdControl[11], Qt::LeftButton);
    QVERIFY(w.devicePanel().cmdControl[12]->isEnabled());
    QVERIFY(!w.devicePanel().frmLumoUeberwachung2->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return w.devicePanel().lblOnline[9]->text().startsWith(run.ctx.Text(664)); }, ArrivalTimeoutMs));
    QCOMPARE(w.devicePanel().lblOnline[9]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(w.txtAnzeige->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(run.fakes.shell.calls.size(), 1);
    QCOMPARE(run.fakes.shell.calls.at(0).file, QStringLiteral("/usr/bin/notify"));
    QCOMPARE(run.fakes.shell.calls.at(0).parameters, QStringLiteral("above"));
    QTest::mouseClick(w.devicePanel().cmdControl[12], Qt::LeftButton);
    QVERIFY(w.devicePanel().frmLumoUeberwachung2->isEnabled());
    const QStringList logLines = QString::fromLocal8Bit(ReadFile(log)).split(QStringLiteral("\r\n"));
    QCOMPARE(logLines.size(), 5); // start, the event, stop, the empty line after it, and the end
    QVERIFY(logLines.at(0).endsWith(run.ctx.Text(650) + QStringLiteral(" ") + QString(49, QLatin1Char('*'))));
    QVERIFY(logLines.at(1).contains(QStringLiteral(": ") + run.ctx.Text(664) + QStringLiteral(" 2026-03-08 16:06:")));
    QVERIFY(logLines.at(1).endsWith(QStringLiteral(" (+012.3 mm )")));
}

void TestFrmOnline::refusedIntervalShowsThePointAndSaysWhy_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("message");
    QTest::newRow("below a second") << "0,4" << "0.4" << 644;
    QTest::newRow("above a day") << "90000,5" << "90000.5" << 811;
}

void TestFrmOnline::refusedIntervalShowsThePointAndSaysWhy()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, message);
    OnlineRun run(sim::OnlineProtocol::Two, {12.34}, 100);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(WaitForDevicePanel(w));
    w.devicePanel().txtLumoIntervall->setText(typed);
    QTest::mouseClick(w.devicePanel().cmdControl[7], Qt::LeftButton);
    QCOMPARE(run.fakes.messages.texts(), QStringList{run.ctx.Text(message)});
    QVERIFY(!run.ctx.Text(message).isEmpty());
    QCOMPARE(w.devicePanel().txtLumoIntervall->text(), shown);
    QVERIFY(w.devicePanel().cmdControl[7]->isEnabled() && !w.devicePanel().cmdControl[8]->isEnabled());
}

void TestFrmOnline::emptiedLogFileNameStaysEmpty_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("never chosen") << false << "" << "Monitoring.csv";
    QTest::newRow("emptied on purpose") << true << "" << "";
    QTest::newRow("a chosen name") << true << "limits.log" << "limits.log";
}

void TestFrmOnline::emptiedLogFileNameStaysEmpty()
{
    QFETCH(bool, stored);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    OnlineRun run(sim::OnlineProtocol::Two);
    if (stored)
        Store().setValue(QStringLiteral("Onlinemode/Logfile"), name);
    run.start();
    QCOMPARE(run.window().devicePanel().txtLogfile->text(), shown);
    // And so it is stored again at the end.
    run.fakes.messages.answerNext(MsgAnswer::Discard);
    run.window().close();
    QCOMPARE(run.quits, 1);
    QCOMPARE(Store().value(QStringLiteral("Onlinemode/Logfile")).toString(), shown);
}

// Records what the waiting frame showed each time it appeared, and where the
// value display stood then.
class WaitFrameWatch final : public QObject
{
public:
    WaitFrameWatch(frmOnline &window, const ScriptedFileDialogs &dialogs)
        : m_window(window), m_dialogs(dialogs)
    {
        window.frmWarten->installEventFilter(this);
    }
    QStringList captions;
    QList<QRect> valueDisplay;
    QList<qsizetype> dialogsAnswered;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            captions.append(m_window.lblWarten->text());
            m_window.centralWidget()->layout()->activate();
            valueDisplay.append(m_window.txtAnzeige->geometry());
            dialogsAnswered.append(m_dialogs.saveRequests.size());
        }
        return false;
    }

private:
    frmOnline &m_window;
    const ScriptedFileDialogs &m_dialogs;
};

// The file dialog comes without the waiting frame; the frame shows while the
// file is written and takes the list's place without moving the value display.
void TestFrmOnline::waitFrameShowsOnlyWhileWritingAndMovesNothing()
{
    OnlineRun run(sim::OnlineProtocol::One, {12.34}, 50);
    run.start();
    QVERIFY(run.waitForLines(2));
    frmOnline &w = run.window();
    QCoreApplication::processEvents();
    const QRect valueBefore = w.txtAnzeige->geometry();
    WaitFrameWatch watch(w, run.fakes.fileDialogs);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("values.csv"));
    run.fakes.fileDialogs.fileNames.push_back(file);
    QTest::mouseClick(w.Toolbar1[0], Qt::LeftButton);
    QVERIFY(QFile::exists(file));
    QCOMPARE(watch.dialogsAnswered, QList<qsizetype>{1}); // shown once, after the dialog
    QCOMPARE(watch.captions, QStringList{run.ctx.Text(673)});
    QCOMPARE(watch.valueDisplay.size(), 1);
    QCOMPARE(watch.valueDisplay.at(0), valueBefore);
    QVERIFY(!w.frmWarten->isVisible());
    QCOMPARE(w.lblWarten->text(), run.ctx.Text(615));

    // A cancelled dialog never shows the frame.
    run.fakes.fileDialogs.fileNames.push_back(std::nullopt);
    w.mnSave->trigger();
    QCOMPARE(watch.captions.size(), 1);
}

QTEST_MAIN(TestFrmOnline)
#include "test_frmonline.moc"
