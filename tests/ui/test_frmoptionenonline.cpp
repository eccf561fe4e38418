// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "FrmOptionenOnline.h"
#include "KeystrokeBackendChoice.h"
#include "Language.h"
#include "OnlineSimulatorHost.h"
#include "PortMapping.h"
#include "PortSetup.h"
#include "PseudoTerminal.h"
#include "SerialDeviceChooser.h"
#include "SerialPort.h"
#include "TestEnvironment.h"
#include "TextLinesOptionsPage.h"
#include "TextLinePresets.h"
#include "WindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString NoPort = QStringLiteral("COM0");
// The protocols as the settings name them.
const QString Protocol1 = QStringLiteral("Protokoll_1");
const QString Protocol2 = QStringLiteral("Protokoll_2");
const QString Protocol3 = QStringLiteral("Protokoll_3");

// The online window as the dialog sees it: what it was asked to do, in order.
class RecordingHost final : public OnlineOptionsHost
{
public:
    QString currentPortSettings() const override { return portSettings; }
    void showDeviceControlPanel(bool deviceControl) override
    {
        calls << (deviceControl ? QStringLiteral("device control panel") : QStringLiteral("product panel"));
    }
    void applyOnlinePort() override
    {
        calls << QStringLiteral("apply port");
        if (onApply)
            onApply();
    }
    void endProgram() override { calls << QStringLiteral("end program"); }

    QString portSettings = QStringLiteral("9600,n,8,1");
    QStringList calls;
    std::function<void()> onApply;
};

// The online window's ports, opened as the window does on OK.
class PortHost final : public OnlineOptionsHost
{
public:
    explicit PortHost(AppContext &ctx)
        : m_ctx(ctx)
    {
    }
    QString currentPortSettings() const override { return online.Settings; }
    void showDeviceControlPanel(bool deviceControl) override { deviceControlShown = deviceControl; }
    void applyOnlinePort() override { SetComParametersOnline(m_ctx, {offline, online}, {}); }
    void endProgram() override {}

    SerialPort offline;
    SerialPort online;
    bool deviceControlShown = false;

private:
    AppContext &m_ctx;
};

// One online program: fake platform, private settings, the language module,
// the port list, and the dialog under test.
struct Online
{
    TemporarySettings settings;
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    RecordingHost recorder;
    QPointer<FrmOptionenOnline> dialog;

    explicit Online(QString language = QStringLiteral("english"))
    {
        ctx.ProgramDirectory = ShippedProgramDirectory();
        LoadLanguage(ctx, language);
        ReadComPorts(ctx);
        ctx.OnlinePort = QStringLiteral("COM2");
    }

    ~Online() { delete dialog.data(); }

    // Loads the dialog as the online window does and shows it.
    FrmOptionenOnline &open(OnlineOptionsHost *host = nullptr, bool show = true)
    {
        dialog = new FrmOptionenOnline(ctx, host ? *host : recorder);
        if (show)
            showAgain();
        return *dialog;
    }

    void showAgain()
    {
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the options dialog did not become active");
    }

    QStringList messages() const { return fakes.messages.texts(); }
    QString deviceName(int row) const { return dialog->lstGeraete[0]->item(row)->text(); }
};

QStringList Entries(const QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

QPoint RowCentre(const QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

void ClickRow(FrmOptionenOnline &dialog, int row)
{
    QTest::mouseClick(dialog.lstGeraete[0]->viewport(), Qt::LeftButton, {}, RowCentre(dialog.lstGeraete[0], row));
}

// A click on the indicator, which is inside the click area however wide the
// layout makes the button.
void ClickIndicator(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void ChoosePort(FrmOptionenOnline &dialog, const QString &port)
{
    const int index = dialog.ComboCOM_Port->findText(port);
    QVERIFY2(index >= 0, qPrintable(port));
    dialog.ComboCOM_Port->setCurrentIndex(index);
    emit dialog.ComboCOM_Port->activated(index);
}

// The row selected in each of the three lists.
QList<int> SelectedRows(const FrmOptionenOnline &dialog)
{
    return {dialog.lstGeraete[0]->currentRow(), dialog.lstGeraete[1]->currentRow(), dialog.lstGeraete[2]->currentRow()};
}

QList<int> Row(int row)
{
    return {row, row, row};
}

constexpr int TextLinesRow = 6;

// Chooses a preset as the user does.
void ChoosePreset(TextLinesOptionsPage &page, const QString &name)
{
    const int index = page.cboPreset->findData(name);
    QVERIFY2(index >= 0, qPrintable(name));
    page.cboPreset->setCurrentIndex(index);
    emit page.cboPreset->activated(index);
}

void tabPagesShow(FrmOptionenOnline &dialog, QWidget &page)
{
    dialog.tabPages->setCurrentWidget(&page);
    QCoreApplication::processEvents();
}

void TypeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

class TestFrmOptionenOnline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void loadShowsTheStoredChoices_data();
    void loadShowsTheStoredChoices();
    void deviceListsByTheTable();
    void equalNamesLastWins();
    void emptyStoredNameKeepsTheFirstRow();
    void firstStartChoosesTheFirstPort();
    void noPortAtAll();
    void listClickSynchronises();
    void doubleClickApplies();
    void okAppliesEverySetting_data();
    void okAppliesEverySetting();
    void okWithoutAPort();
    void hideAndReopenKeepsTheState();
    void closingDoesNotApply_data();
    void closingDoesNotApply();
    void checkBoxesTakeEffectAtOnce_data();
    void checkBoxesTakeEffectAtOnce();
    void okOpensThePort_data();
    void okOpensThePort();
    void decimalButtonsSayWhatTheyDo();
    void deviceAssignment();
    void namesTheWayTheKeystrokesTake();
    void captionsFitInEveryLanguage_data();
    void captionsFitInEveryLanguage();
    void textLinePresetFillsExpressionAndSample();
    void textLineExpressionOfOnesOwn();
    void textLinesOkAppliesThePage();
    void textLinesOkRefusesWhatCannotWork_data();
    void textLinesOkRefusesWhatCannotWork();
    void textLinePageDoesNotHoldUpOtherInstruments();
    void textLinesReceivedLatelyAreSamples();
    void textLinePageFitsInEveryLanguage_data();
    void textLinePageFitsInEveryLanguage();
};

void TestFrmOptionenOnline::loadShowsTheStoredChoices_data()
{
    QTest::addColumn<QString>("onlinePort");
    QTest::addColumn<int>("nameText"); // language text of the stored name; -1: storedName
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("decimalChar");
    QTest::addColumn<QList<bool>>("keys"); // Enter, TAB, Unit, A/R
    QTest::addColumn<QString>("portShown"); // "" for none selected
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("decimalButton");
    QTest::newRow("stored device") << "COM3" << 703 << "" << "," << QList<bool>{true, false, false, false} << "COM3" << 4 << 0;
    QTest::newRow("last device") << "COM12" << 720 << "" << "." << QList<bool>{false, true, true, true} << "COM12" << 5 << 1;
    QTest::newRow("name of another language") << "COM3" << -1 << "Tavo S 100 (de)" << "," << QList<bool>{false, false, true, false}
                                              << "COM3" << 0 << 0;
    QTest::newRow("decimal point") << "COM1" << 701 << "" << "." << QList<bool>{true, true, false, true} << "COM1" << 1 << 1;
    QTest::newRow("any other decimal char") << "COM1" << 702 << "" << ";" << QList<bool>{false, false, false, false} << "COM1" << 2 << 1;
    QTest::newRow("port not in the list") << "COM33" << 704 << "" << "," << QList<bool>{true, false, false, false} << "" << 3 << 0;
    QTest::newRow("port in other case") << "com3" << 704 << "" << "," << QList<bool>{true, false, false, false} << "" << 3 << 0;
    QTest::newRow("port never written") << "" << 704 << "" << "," << QList<bool>{true, false, false, false} << "" << 3 << 0;
}

void TestFrmOptionenOnline::loadShowsTheStoredChoices()
{
    QFETCH(QString, onlinePort);
    QFETCH(int, nameText);
    QFETCH(QString, storedName);
    QFETCH(QString, decimalChar);
    QFETCH(QList<bool>, keys);
    QFETCH(QString, portShown);
    QFETCH(int, row);
    QFETCH(int, decimalButton);
    Online online;
    online.ctx.OnlinePort = onlinePort;
    online.ctx.OnlineDeviceName = nameText >= 0 ? online.ctx.Text(nameText) : storedName;
    online.ctx.DecimalChar = decimalChar;
    online.ctx.SendKeyEnter = keys[0];
    online.ctx.SendKeyTab = keys[1];
    online.ctx.SendKeyUnit = keys[2];
    online.ctx.SendKeyAR = keys[3];
    online.recorder.portSettings = QStringLiteral("2400,n,7,2");
    FrmOptionenOnline &dialog = online.open();

    QVERIFY(online.messages().isEmpty());
    QCOMPARE(dialog.ComboCOM_Port->count(), 32);
    QCOMPARE(dialog.ComboCOM_Port->currentText(), portShown);
    QCOMPARE(dialog.ComboCOM_Port->currentIndex() >= 0, !portShown.isEmpty());
    QCOMPARE(SelectedRows(dialog), Row(row));
    QCOMPARE(dialog.Label1[3]->text(), QStringLiteral("2400,n,7,2")); // the port's, not the device's
    QVERIFY(dialog.optDeciPoint[decimalButton]->isChecked());
    QVERIFY(!dialog.optDeciPoint[1 - decimalButton]->isChecked());
    QCOMPARE(dialog.chkSendEnter->isChecked(), keys[0]);
    QCOMPARE(dialog.chkSendTAB->isChecked(), keys[1]);
    QCOMPARE(dialog.chkSendUnit->isChecked(), keys[2]);
    QCOMPARE(dialog.chkSendAR->isChecked(), keys[3]);
    // Loading changes no setting.
    QCOMPARE(online.ctx.OnlinePort, onlinePort);
    QCOMPARE(online.ctx.DecimalChar, decimalChar);
    QCOMPARE((QList<bool>{online.ctx.SendKeyEnter, online.ctx.SendKeyTab, online.ctx.SendKeyUnit, online.ctx.SendKeyAR}), keys);
    QVERIFY(online.recorder.calls.isEmpty());

    // Centred on the screen, non-modal.
    const QRect screen = dialog.screen()->geometry();
    QCOMPARE(dialog.x(), screen.x() + (screen.width() - dialog.width()) / 2);
    QCOMPARE(dialog.y(), screen.y() + (screen.height() - dialog.height()) / 2);
    QVERIFY(!dialog.isModal());
}

void TestFrmOptionenOnline::deviceListsByTheTable()
{
    Online online;
    FrmOptionenOnline &dialog = online.open();
    const AppContext &ctx = online.ctx;
    QCOMPARE(Entries(dialog.lstGeraete[0]), (QStringList{ctx.Text(700), ctx.Text(701), ctx.Text(702), ctx.Text(704),
                                                         ctx.Text(703), ctx.Text(720), ctx.Text(846)}));
    QCOMPARE(Entries(dialog.lstGeraete[1]), (QStringList{"2400,n,7,2", "2400,n,7,2", "2400,n,7,2", "4800,n,7,2", "4800,n,8,2",
                                                         "9600,n,8,1", "9600,n,8,1"}));
    QCOMPARE(Entries(dialog.lstGeraete[2]),
             (QStringList{Protocol1, Protocol1, Protocol1, Protocol1, Protocol2, Protocol3, TextLineProtocolName}));
    QVERIFY(dialog.lstGeraete[0]->isVisible());
    QVERIFY(dialog.lstGeraete[1]->isHidden());
    QVERIFY(dialog.lstGeraete[2]->isHidden());
    QCOMPARE(SelectedRows(dialog), Row(0)); // no stored name
}

void TestFrmOptionenOnline::equalNamesLastWins()
{
    Online online;
    online.ctx.LangText[701] = QStringLiteral("Tavo Twin");
    online.ctx.LangText[704] = QStringLiteral("Tavo Twin");
    online.ctx.OnlineDeviceName = QStringLiteral("Tavo Twin");
    FrmOptionenOnline &dialog = online.open();
    QCOMPARE(SelectedRows(dialog), Row(3));
}

void TestFrmOptionenOnline::emptyStoredNameKeepsTheFirstRow()
{
    // A module that lacks a device's name must not make that nameless row the
    // choice of a first start.
    Online online;
    online.ctx.LangText[702].clear();
    online.ctx.OnlineDeviceName.clear();
    FrmOptionenOnline &dialog = online.open();
    QCOMPARE(online.deviceName(2), QString());
    QCOMPARE(SelectedRows(dialog), Row(0));
}

void TestFrmOptionenOnline::firstStartChoosesTheFirstPort()
{
    Online online;
    online.ctx.PortList[1].usable = 0;
    online.ctx.PortList[2].usable = 0;
    online.ctx.OnlinePort = NoPort;
    FrmOptionenOnline &dialog = online.open(nullptr, false);

    QCOMPARE(online.messages(), QStringList{online.ctx.Text(621)});
    QCOMPARE(online.fakes.messages.shown[0].icon, MsgIcon::Information);
    QCOMPARE(online.fakes.messages.shown[0].buttons, MsgButtons::Ok);
    QCOMPARE(dialog.ComboCOM_Port->count(), 30);
    QCOMPARE(dialog.ComboCOM_Port->currentText(), QStringLiteral("COM3"));
    QCOMPARE(online.ctx.OnlinePort, NoPort); // taken only by OK
    QVERIFY(online.recorder.calls.isEmpty());
}

void TestFrmOptionenOnline::noPortAtAll()
{
    Online online;
    for (PortEntry &entry : online.ctx.PortList)
        entry.usable = 0;
    online.ctx.OnlinePort = NoPort;
    FrmOptionenOnline &dialog = online.open(nullptr, false);

    QCOMPARE(online.messages(), QStringList{online.ctx.Text(505)}); // and no 621
    QCOMPARE(online.fakes.messages.shown[0].icon, MsgIcon::Critical);
    QCOMPARE(dialog.ComboCOM_Port->count(), 0);
    // The program ends once the owner is back in the event loop.
    QVERIFY(online.recorder.calls.isEmpty());
    QTRY_COMPARE(online.recorder.calls, QStringList{QStringLiteral("end program")});
    // An empty dialog never shows.
    dialog.show();
    QVERIFY(!dialog.isVisible());
    QTest::qWait(20);
    QCOMPARE(online.recorder.calls.size(), 1);
}

void TestFrmOptionenOnline::listClickSynchronises()
{
    Online online;
    online.ctx.OnlineDeviceName = online.ctx.Text(700);
    online.ctx.OnlineSettings = QStringLiteral("2400,n,7,2");
    online.ctx.OnlineProtocol = ProtocolFromSetting(Protocol1);
    FrmOptionenOnline &dialog = online.open();
    QCOMPARE(dialog.Label1[3]->text(), QStringLiteral("9600,n,8,1"));

    ClickRow(dialog, 4);
    QCOMPARE(SelectedRows(dialog), Row(4));
    QCOMPARE(dialog.Label1[3]->text(), QStringLiteral("4800,n,8,2"));
    ClickRow(dialog, 3);
    QCOMPARE(SelectedRows(dialog), Row(3));
    QCOMPARE(dialog.Label1[3]->text(), QStringLiteral("4800,n,7,2"));
    // The keyboard chooses as well.
    QTest::keyClick(dialog.lstGeraete[0], Qt::Key_End);
    QCOMPARE(SelectedRows(dialog), Row(6));
    QCOMPARE(dialog.Label1[3]->text(), QStringLiteral("9600,n,8,1"));
    // The text-line instrument shows the port settings of its page as they change.
    dialog.textLinesPage->cboPortSettings->setCurrentText(QStringLiteral("2400,e,7,1"));
    QCOMPARE(dialog.Label1[3]->text(), QStringLiteral("2400,e,7,1"));
    QCOMPARE(dialog.lstGeraete[1]->item(6)->text(), QStringLiteral("2400,e,7,1"));

    // Nothing is applied before OK.
    QVERIFY(dialog.isVisible());
    QVERIFY(online.recorder.calls.isEmpty());
    QCOMPARE(online.ctx.OnlineDeviceName, online.ctx.Text(700));
    QCOMPARE(online.ctx.OnlineSettings, QStringLiteral("2400,n,7,2"));
    QCOMPARE(ProtocolSetting(online.ctx.OnlineProtocol), Protocol1);
}

void TestFrmOptionenOnline::doubleClickApplies()
{
    Online online;
    FrmOptionenOnline &dialog = online.open();
    // A double click starts with the press and release of a click.
    ClickRow(dialog, 4);
    QTest::mouseDClick(dialog.lstGeraete[0]->viewport(), Qt::LeftButton, {}, RowCentre(dialog.lstGeraete[0], 4));

    QVERIFY(!dialog.isVisible());
    QCOMPARE(online.ctx.OnlineDeviceName, online.ctx.Text(703));
    QCOMPARE(online.ctx.OnlineSettings, QStringLiteral("4800,n,8,2"));
    QCOMPARE(ProtocolSetting(online.ctx.OnlineProtocol), Protocol2);
    QCOMPARE(dialog.Label1[3]->text(), QStringLiteral("4800,n,8,2"));
    QCOMPARE(online.recorder.calls, (QStringList{"device control panel", "apply port"}));
}

void TestFrmOptionenOnline::okAppliesEverySetting_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("decimalButton");
    QTest::addColumn<bool>("noThousands");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("decimalChar");
    QTest::addColumn<QString>("thousands");
    QTest::newRow("text lines, comma") << 6 << 0 << false << "9600,n,8,1" << TextLineProtocolName << "product panel"
                                       << "," << ".";
    QTest::newRow("Lumo, comma") << 4 << 0 << false << "4800,n,8,2" << Protocol2 << "device control panel" << "," << ".";
    QTest::newRow("first, point") << 0 << 1 << false << "2400,n,7,2" << Protocol1 << "product panel" << "." << ",";
    QTest::newRow("fourth, comma, /NOKDOT") << 3 << 0 << true << "4800,n,7,2" << Protocol1 << "product panel" << "," << "";
    QTest::newRow("last, point, /NOKDOT") << 5 << 1 << true << "9600,n,8,1" << Protocol3 << "product panel" << "." << "";
    QTest::newRow("Lumo, point, /NOKDOT") << 4 << 1 << true << "4800,n,8,2" << Protocol2 << "device control panel" << "." << "";
}

void TestFrmOptionenOnline::okAppliesEverySetting()
{
    QFETCH(int, row);
    QFETCH(int, decimalButton);
    QFETCH(bool, noThousands);
    QFETCH(QString, settings);
    QFETCH(QString, protocol);
    QFETCH(QString, panel);
    QFETCH(QString, decimalChar);
    QFETCH(QString, thousands);
    Online online;
    online.ctx.NoThousandsSeparator = noThousands;
    online.ctx.DecimalChar = decimalButton == 0 ? QStringLiteral(".") : QStringLiteral(",");
    online.ctx.ThousandsSeparator = QStringLiteral("'");
    FrmOptionenOnline &dialog = online.open();
    // The port is opened with every choice already in effect, the dialog out of the way.
    QString atApply;
    online.recorder.onApply = [&] {
        atApply = QStringList{online.ctx.OnlinePort, online.ctx.OnlineDeviceName, online.ctx.OnlineSettings,
                              ProtocolSetting(online.ctx.OnlineProtocol), online.ctx.DecimalChar,
                              online.ctx.ThousandsSeparator,
                              dialog.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")}
                      .join(QLatin1Char('|'));
    };

    ChoosePort(dialog, QStringLiteral("COM5"));
    ClickRow(dialog, row);
    ClickIndicator(dialog.optDeciPoint[decimalButton]);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);

    QCOMPARE(online.recorder.calls, (QStringList{panel, QStringLiteral("apply port")}));
    QCOMPARE(atApply, QStringList({"COM5", online.deviceName(row), settings, protocol, decimalChar, thousands, "hidden"})
                          .join(QLatin1Char('|')));
    QVERIFY(!dialog.isVisible());
    QVERIFY(online.messages().isEmpty());
}

void TestFrmOptionenOnline::okWithoutAPort()
{
    // The stored port is not in the list, so none is selected: OK asks for one
    // instead of storing an empty name and opening some other port.
    Online online;
    online.ctx.OnlinePort = QStringLiteral("COM40");
    online.ctx.OnlineSettings = QStringLiteral("2400,n,7,2");
    FrmOptionenOnline &dialog = online.open();
    ClickRow(dialog, 5);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QCOMPARE(online.messages(), QStringList{online.ctx.Text(621)});
    QVERIFY(dialog.isVisible());
    QCOMPARE(online.ctx.OnlinePort, QStringLiteral("COM40"));
    QCOMPARE(online.ctx.OnlineSettings, QStringLiteral("2400,n,7,2"));
    QVERIFY(online.recorder.calls.isEmpty());

    ChoosePort(dialog, QStringLiteral("COM2"));
    QTest::keyClick(dialog.lstGeraete[0], Qt::Key_Return); // Enter means OK
    QCOMPARE(online.ctx.OnlinePort, QStringLiteral("COM2"));
    QCOMPARE(online.ctx.OnlineSettings, QStringLiteral("9600,n,8,1"));
    QCOMPARE(online.recorder.calls, (QStringList{"product panel", "apply port"}));
}

void TestFrmOptionenOnline::hideAndReopenKeepsTheState()
{
    Online online;
    online.ctx.OnlinePort = NoPort;
    FrmOptionenOnline &dialog = online.open();
    QCOMPARE(online.messages().size(), 1); // the first-start hint
    ChoosePort(dialog, QStringLiteral("COM4"));
    ClickRow(dialog, 2);
    ClickIndicator(dialog.optDeciPoint[1]);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());

    // Settings and the port change behind it; the next opening still shows
    // the dialog as it was left, without loading again.
    online.ctx.OnlinePort = QStringLiteral("COM9");
    online.ctx.OnlineDeviceName = online.ctx.Text(720);
    online.ctx.DecimalChar = QStringLiteral(",");
    online.recorder.portSettings = QStringLiteral("1200,e,7,1");
    online.showAgain();
    QVERIFY(online.dialog);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.ComboCOM_Port->currentText(), QStringLiteral("COM4"));
    QCOMPARE(SelectedRows(dialog), Row(2));
    QCOMPARE(dialog.Label1[3]->text(), QStringLiteral("2400,n,7,2"));
    QVERIFY(dialog.optDeciPoint[1]->isChecked());
    QCOMPARE(online.messages().size(), 1);

    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QCOMPARE(online.ctx.OnlinePort, QStringLiteral("COM4"));
    QCOMPARE(online.ctx.OnlineDeviceName, online.ctx.Text(702));
    QCOMPARE(online.ctx.DecimalChar, QStringLiteral("."));
    QCOMPARE(online.recorder.calls.count(QStringLiteral("apply port")), 2);
}

void TestFrmOptionenOnline::closingDoesNotApply_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("escape") << true;
}

void TestFrmOptionenOnline::closingDoesNotApply()
{
    QFETCH(bool, escape);
    Online online;
    online.ctx.OnlinePort = QStringLiteral("COM1");
    online.ctx.OnlineDeviceName = online.ctx.Text(700);
    online.ctx.OnlineSettings = QStringLiteral("2400,n,7,2");
    online.ctx.OnlineProtocol = ProtocolFromSetting(Protocol1);
    online.ctx.SendKeyTab = false;
    FrmOptionenOnline &dialog = online.open();
    ChoosePort(dialog, QStringLiteral("COM4"));
    ClickRow(dialog, 4);
    ClickIndicator(dialog.optDeciPoint[1]);
    ClickIndicator(dialog.chkSendTAB);
    if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QVERIFY(dialog.close()); // what the close box does

    QTRY_VERIFY(online.dialog.isNull()); // unloaded: the next opening loads anew
    QCOMPARE(online.ctx.OnlinePort, QStringLiteral("COM1"));
    QCOMPARE(online.ctx.OnlineDeviceName, online.ctx.Text(700));
    QCOMPARE(online.ctx.OnlineSettings, QStringLiteral("2400,n,7,2"));
    QCOMPARE(ProtocolSetting(online.ctx.OnlineProtocol), Protocol1);
    QCOMPARE(online.ctx.DecimalChar, QStringLiteral(","));
    QVERIFY(online.recorder.calls.isEmpty());
    QVERIFY(online.ctx.SendKeyTab); // a check box was in effect at once

    FrmOptionenOnline &reloaded = online.open();
    QCOMPARE(reloaded.ComboCOM_Port->currentText(), QStringLiteral("COM1"));
    QCOMPARE(SelectedRows(reloaded), Row(0));
    QVERIFY(reloaded.optDeciPoint[0]->isChecked());
    QVERIFY(reloaded.chkSendTAB->isChecked());
}

void TestFrmOptionenOnline::checkBoxesTakeEffectAtOnce_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("flag"); // Enter, TAB, Unit, A/R
    QTest::newRow("Enter") << "chkSendEnter" << 0;
    QTest::newRow("TAB") << "chkSendTAB" << 1;
    QTest::newRow("unit") << "chkSendUnit" << 2;
    QTest::newRow("A/R") << "chkSendAR" << 3;
}

void TestFrmOptionenOnline::checkBoxesTakeEffectAtOnce()
{
    QFETCH(QString, box);
    QFETCH(int, flag);
    Online online;
    online.ctx.SendKeyEnter = false;
    FrmOptionenOnline &dialog = online.open();
    auto flags = [&] {
        return QList<bool>{online.ctx.SendKeyEnter, online.ctx.SendKeyTab, online.ctx.SendKeyUnit, online.ctx.SendKeyAR};
    };
    QList<bool> expected{false, false, false, false};
    auto *check = dialog.findChild<QCheckBox *>(box);
    QVERIFY(check);

    ClickIndicator(check);
    expected[flag] = true;
    QCOMPARE(flags(), expected);
    ClickIndicator(check);
    expected[flag] = false;
    QCOMPARE(flags(), expected);
    QVERIFY(dialog.isVisible());
    QVERIFY(online.recorder.calls.isEmpty());
}

void TestFrmOptionenOnline::okOpensThePort_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("first protocol") << 0 << 1 << QByteArray("+0012.34mm\r\n");
    QTest::newRow("third protocol") << 5 << 3 << QByteArray("\x02" "A+0012.34mm\r");
}

void TestFrmOptionenOnline::okOpensThePort()
{
    QFETCH(int, row);
    QFETCH(int, protocol);
    QFETCH(QByteArray, received);
    sim::OnlineSimulatorOptions options;
    options.engine.protocol = static_cast<sim::OnlineProtocol>(protocol);
    options.engine.values = {12.34};
    options.engine.intervalMs = 20;
    sim::OnlineSimulatorHost instrument(options);
    QVERIFY2(instrument.start(), qPrintable(instrument.errorString()));

    Online online;
    PortHost host(online.ctx);
    host.online.Settings = QStringLiteral("9600,n,8,1");
    AssignSerialDevice(online.ctx, 7, instrument.devicePath());
    online.ctx.OnlinePort = NoPort;
    FrmOptionenOnline &dialog = online.open(&host);
    QCOMPARE(dialog.Label1[3]->text(), QStringLiteral("9600,n,8,1"));
    ChoosePort(dialog, QStringLiteral("COM7"));
    ClickRow(dialog, row);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);

    QCOMPARE(online.messages(), QStringList{online.ctx.Text(621)}); // only the first-start hint
    QVERIFY(host.online.PortOpen());
    QCOMPARE(host.online.device(), instrument.devicePath());
    QCOMPARE(host.online.CommPort, 7);
    QCOMPARE(host.online.Settings, dialog.lstGeraete[1]->item(row)->text());
    QString input;
    QTRY_VERIFY((input += host.online.Input()).contains(QString::fromLatin1(received)));
    QVERIFY(!host.deviceControlShown);
}

void TestFrmOptionenOnline::decimalButtonsSayWhatTheyDo()
{
    Online online;
    online.ctx.DecimalChar = QStringLiteral(",");
    FrmOptionenOnline &dialog = online.open();
    QCOMPARE(dialog.optDeciPoint[0]->text(), QStringLiteral("Comma (,)"));
    QCOMPARE(dialog.optDeciPoint[1]->text(), QStringLiteral("Point (.)"));
    QVERIFY(dialog.optDeciPoint[0]->isChecked()); // comma stored: the comma button

    ClickIndicator(dialog.optDeciPoint[1]);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QCOMPARE(online.ctx.DecimalChar, QStringLiteral("."));
}

void TestFrmOptionenOnline::deviceAssignment()
{
    Online online;
    PseudoTerminal first;
    PseudoTerminal second;
    PortHost host(online.ctx);
    AssignSerialDevice(online.ctx, 1, first.slavePath());
    online.ctx.OnlinePort = QStringLiteral("COM1");
    online.ctx.OnlineSettings = QStringLiteral("9600,n,8,1");
    host.applyOnlinePort();
    QCOMPARE(host.online.device(), first.slavePath());
    FrmOptionenOnline &dialog = online.open(&host);
    SerialDeviceChooser *chooser = dialog.DeviceChooser;
    QCOMPARE(chooser->LblPortDevice->text(), first.slavePath());
    QCOMPARE(chooser->ComboDevice->currentText(), first.slavePath());
    QVERIFY(chooser->ComboDevice->isEditable());

    // Another name shows its own device; assigning one to it stores it without
    // touching the port in use.
    ChoosePort(dialog, QStringLiteral("COM6"));
    QCOMPARE(chooser->LblPortDevice->text(), DefaultDeviceFor(6));
    chooser->ComboDevice->setFocus();
    chooser->ComboDevice->lineEdit()->selectAll();
    QTest::keyClicks(chooser->ComboDevice->lineEdit(), second.slavePath());
    QTest::mouseClick(chooser->BtnAssignDevice, Qt::LeftButton);
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope, online.ctx.AppName, online.ctx.AppName);
    QCOMPARE(store.value(QStringLiteral("Ports/COM6")).toString(), second.slavePath());
    QCOMPARE(chooser->LblPortDevice->text(), second.slavePath());
    QCOMPARE(host.online.device(), first.slavePath());
    QCOMPARE(online.ctx.OnlinePort, QStringLiteral("COM1"));

    // The name in use gets another device: the port opens that one at once,
    // and Enter in the field assigns without applying the dialog.
    ChoosePort(dialog, QStringLiteral("COM1"));
    chooser->ComboDevice->lineEdit()->selectAll();
    QTest::keyClicks(chooser->ComboDevice->lineEdit(), second.slavePath());
    QTest::keyClick(chooser->ComboDevice->lineEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(store.value(QStringLiteral("Ports/COM1")).toString(), second.slavePath());
    QVERIFY(host.online.PortOpen());
    QCOMPARE(host.online.device(), second.slavePath());
    host.online.Output(QStringLiteral("GR\r"));
    QCOMPARE(second.read(), QByteArray("GR\r"));
    QVERIFY(online.messages().isEmpty());

    // An empty text takes the name back to its default device.
    ChoosePort(dialog, QStringLiteral("COM6"));
    chooser->ComboDevice->setEditText(QString());
    QTest::mouseClick(chooser->BtnAssignDevice, Qt::LeftButton);
    QVERIFY(!store.contains(QStringLiteral("Ports/COM6")));
    QCOMPARE(chooser->LblPortDevice->text(), DefaultDeviceFor(6));
}

// On an X11 desktop the keystrokes go through XTest, and the dialog says so.
void TestFrmOptionenOnline::namesTheWayTheKeystrokesTake()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X11 display: run under xvfb-run.");
    qputenv("XDG_SESSION_TYPE", "x11");
    Online online(QStringLiteral("german"));
    FrmOptionenOnline &dialog = online.open();
    QCOMPARE(dialog.lblKeystrokeBackend->text(), QStringLiteral("Eingabe über: den X11-Bildschirm (XTest)"));
    QVERIFY(dialog.lblKeystrokeBackend->isVisible());
}

void TestFrmOptionenOnline::captionsFitInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"english", "german", "spain", "french"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

void TestFrmOptionenOnline::captionsFitInEveryLanguage()
{
    QFETCH(QString, language);
    Online online(language);
    online.recorder.portSettings = QStringLiteral("4800,n,8,2");
    FrmOptionenOnline &dialog = online.open();
    const AppContext &ctx = online.ctx;

    QCOMPARE(dialog.windowTitle(), DisplayText(ctx.Text(611)));
    const std::pair<QWidget *, int> captions[] = {
        {dialog.Label1[0], 622},        {dialog.Label1[1], 623},        {dialog.Label1[2], 624},
        {dialog.cmdOK, 625},            {dialog.frmSendkeys, 677},      {dialog.chkSendEnter, 678},
        {dialog.chkSendTAB, 679},       {dialog.chkSendAR, 680},        {dialog.chkSendUnit, 681},
        {dialog.frameDeciPoint, 33},    {dialog.optDeciPoint[0], 35},   {dialog.optDeciPoint[1], 34},
        {dialog.frameUnit, 22},         {dialog.optMasseinheit[0], 31}, {dialog.optMasseinheit[1], 32},
        {dialog.DeviceChooser->LblPortDeviceCaption, 506},              {dialog.DeviceChooser->BtnAssignDevice, 507}};
    for (const auto &[widget, index] : captions) {
        QString shown;
        if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            shown = group->title();
        QVERIFY2(!ctx.Text(index).isEmpty(), qPrintable(QString::number(index)));
        QCOMPARE(shown, DisplayText(ctx.Text(index)));
    }
    QCOMPARE(dialog.DeviceChooser->ComboDevice->toolTip(), DisplayText(ctx.Text(508)));
    const QString typedThrough = ctx.Text(KeystrokeTexts::TypedThrough);
    QVERIFY(typedThrough.contains(QLatin1String("%1")));
    QVERIFY(dialog.lblKeystrokeBackend->text().startsWith(typedThrough.section(QLatin1String("%1"), 0, 0)));
    QVERIFY(!dialog.lblKeystrokeBackend->text().contains(QLatin1String("%1")));
    for (int text : {700, 701, 702, 703, 704, 720})
        QVERIFY2(!ctx.Text(text).isEmpty(), qPrintable(QString::number(text)));
    // The unit is neither set nor read, so its buttons are not offered.
    QVERIFY(dialog.frameUnit->isHidden());

    // The dialog fits a 1024 x 768 screen with room for its frame; the six
    // devices show without scrolling.
    QVERIFY2(dialog.width() <= 1000 && dialog.height() <= 720,
             qPrintable(QStringLiteral("%1 x %2").arg(dialog.width()).arg(dialog.height())));
    QCOMPARE(dialog.lstGeraete[0]->verticalScrollBar()->maximum(), 0);
    for (int row = 0; row < dialog.lstGeraete[0]->count(); ++row)
        QVERIFY(dialog.lstGeraete[0]->viewport()->rect().contains(dialog.lstGeraete[0]->visualItemRect(dialog.lstGeraete[0]->item(row))));

    // No caption is cut.
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        const QString name = widget->objectName();
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->wordWrap()) {
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(name));
        } else if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)) {
            QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(name));
            QVERIFY2(widget->height() >= widget->minimumSizeHint().height(), qPrintable(name));
        } else if (qobject_cast<QGroupBox *>(widget)) {
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(), qPrintable(name));
        }
    }
}

void TestFrmOptionenOnline::textLinePresetFillsExpressionAndSample()
{
    Online online;
    online.ctx.DecimalChar = QStringLiteral(",");
    FrmOptionenOnline &dialog = online.open();
    TextLinesOptionsPage &page = *dialog.textLinesPage;
    tabPagesShow(dialog, page);

    ChoosePreset(page, QStringLiteral("balance"));
    QCOMPARE(page.txtPattern->text(), TextLinePresetExpression(QStringLiteral("balance"), 1));
    QCOMPARE(page.cboSample->currentText(), QStringLiteral("ST,GS,+  12.345 g"));
    QCOMPARE(page.lblPreview->text(), QStringLiteral("Value: 12,345    Unit: g"));
    QVERIFY(!page.spnField->isEnabled());

    // A field preset: the field number chooses the field.
    ChoosePreset(page, QStringLiteral("semicolon-field"));
    QVERIFY(page.spnField->isEnabled());
    page.spnField->setValue(3);
    QCOMPARE(page.txtPattern->text(), TextLinePresetExpression(QStringLiteral("semicolon-field"), 3));
    QCOMPARE(page.cboSample->currentText(), QStringLiteral("F1;F2;+12,345 mm;OK"));
    QCOMPARE(page.lblPreview->text(), QStringLiteral("Value: 12,345    Unit: mm"));
    QCOMPARE(page.settings().preset, QStringLiteral("semicolon-field"));
    QCOMPARE(page.settings().field, 3);

    // The factor and the unit show in the preview at once.
    ChoosePreset(page, QStringLiteral("number"));
    page.spnFactor->setValue(0.001);
    page.txtUnit->setText(QStringLiteral("mm"));
    QCOMPARE(page.lblPreview->text(), QStringLiteral("Value: -0,012345    Unit: mm"));
}

void TestFrmOptionenOnline::textLineExpressionOfOnesOwn()
{
    Online online;
    online.ctx.DecimalChar = QStringLiteral(".");
    FrmOptionenOnline &dialog = online.open();
    TextLinesOptionsPage &page = *dialog.textLinesPage;
    tabPagesShow(dialog, page);

    TypeInto(page.txtPattern, QStringLiteral(R"(^W(?<value>\d+)$)"));
    QCOMPARE(page.cboPreset->currentIndex(), -1); // no preset shows it
    QCOMPARE(page.settings().preset, QString());
    page.cboSample->setCurrentText(QStringLiteral("W42"));
    QCOMPARE(page.lblPreview->text(), QStringLiteral("Value: 42    Unit: –"));
    page.cboSample->setCurrentText(QStringLiteral("X42"));
    QCOMPARE(page.lblPreview->text(), QStringLiteral("No match: the line does not fit the expression."));
    QCOMPARE(page.lblPreview->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // An expression that does not compile says why and where while it is typed.
    TypeInto(page.txtPattern, QStringLiteral(R"(^W(?<value>\d+$)"));
    QCOMPARE(page.lblPreview->text(), QStringLiteral("Invalid expression: missing closing parenthesis (at position 16)."));
    // A control character of a line is written as its escape.
    TypeInto(page.txtPattern, QStringLiteral(R"(^\x02(?<value>\d+)\x03$)"));
    page.cboSample->setCurrentText(QStringLiteral(R"(\x027\x03)"));
    QCOMPARE(page.lblPreview->text(), QStringLiteral("Value: 7    Unit: –"));
}

void TestFrmOptionenOnline::textLinesOkAppliesThePage()
{
    Online online;
    FrmOptionenOnline &dialog = online.open();
    TextLinesOptionsPage &page = *dialog.textLinesPage;
    ClickRow(dialog, TextLinesRow);
    ChoosePreset(page, QStringLiteral("comma-field"));
    page.spnField->setValue(2);
    page.cboLineEnd->setCurrentIndex(page.cboLineEnd->findData(int(LineEnd::Character)));
    page.txtEndCharacter->setText(QStringLiteral(R"(\x03)"));
    page.cboDecimalMark->setCurrentIndex(page.cboDecimalMark->findData(int(DecimalMark::Point)));
    page.spnFactor->setValue(25.4);
    page.txtUnit->setText(QStringLiteral(" mm "));
    page.cboPortSettings->setCurrentText(QStringLiteral("4800,n,7,2"));
    page.txtRequest->setText(QStringLiteral(R"(?\r)"));
    page.spnRequestInterval->setValue(30);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(online.recorder.calls, (QStringList{"product panel", "apply port"}));
    QCOMPARE(online.ctx.OnlineProtocol, TelegramProtocol::TextLines);
    QCOMPARE(online.ctx.OnlineDeviceName, online.ctx.Text(846));
    QCOMPARE(online.ctx.OnlineSettings, QStringLiteral("4800,n,7,2"));
    const TextLineSettings &lines = online.ctx.TextLines;
    QCOMPARE(lines.preset, QStringLiteral("comma-field"));
    QCOMPARE(lines.field, 2);
    QCOMPARE(lines.pattern, TextLinePresetExpression(QStringLiteral("comma-field"), 2));
    QCOMPARE(lines.lineEnd, LineEnd::Character);
    QCOMPARE(lines.endCharacter, QChar(0x03));
    QCOMPARE(lines.decimalMark, DecimalMark::Point);
    QCOMPARE(lines.factor, 25.4);
    QCOMPARE(lines.unit, QStringLiteral("mm"));
    QCOMPARE(lines.portSettings, QStringLiteral("4800,n,7,2"));
    QCOMPARE(lines.request, QStringLiteral(R"(?\r)"));
    QCOMPARE(lines.requestInterval, 30);

    // Opened again, the page shows what was applied.
    online.showAgain();
    QCOMPARE(page.settings(), lines);
}

void TestFrmOptionenOnline::textLinesOkRefusesWhatCannotWork_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("endCharacter"); // empty: CR LF
    QTest::addColumn<QString>("portSettings");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");

    const QString good = TextLinePresetExpression(DefaultTextLinePreset, 1);
    QTest::newRow("expression that does not compile")
        << "(?<value>[0-9)" << "" << "9600,n,8,1" << "txtPattern"
        << "Invalid expression: missing terminating ] for character class (at position 15).";
    QTest::newRow("expression without a value group") << R"((\d+))" << "" << "9600,n,8,1" << "txtPattern"
                                                      << "The expression needs a group named value, as in (?<value>...).";
    QTest::newRow("two end characters") << good << ";;" << "9600,n,8,1" << "txtEndCharacter"
                                        << "Invalid value: Line end: ;;";
    QTest::newRow("no end character") << good << "-" << "9600,n,8,1" << "txtEndCharacter" << "Invalid value: Line end: ";
    QTest::newRow("port settings") << good << "" << "9600,q,8,1" << "cboPortSettings"
                                   << "Invalid value: Port settings: 9600,q,8,1";
}

// Nothing is applied and the page says why, with the focus on the field.
void TestFrmOptionenOnline::textLinesOkRefusesWhatCannotWork()
{
    QFETCH(QString, pattern);
    QFETCH(QString, endCharacter);
    QFETCH(QString, portSettings);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    Online online;
    const TextLineSettings before = online.ctx.TextLines;
    FrmOptionenOnline &dialog = online.open();
    TextLinesOptionsPage &page = *dialog.textLinesPage;
    ClickRow(dialog, TextLinesRow);
    page.txtPattern->setText(pattern);
    if (!endCharacter.isEmpty()) {
        page.cboLineEnd->setCurrentIndex(page.cboLineEnd->findData(int(LineEnd::Character)));
        page.txtEndCharacter->setText(endCharacter == QLatin1String("-") ? QString() : endCharacter);
    }
    page.cboPortSettings->setCurrentText(portSettings);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);

    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.tabPages->currentWidget(), &page);
    QCOMPARE(page.lblPreview->text(), shown);
    QCOMPARE(QApplication::focusWidget()->objectName(), field);
    QVERIFY(online.recorder.calls.isEmpty());
    QVERIFY(online.ctx.TextLines == before);
    QVERIFY(online.ctx.OnlineProtocol == TelegramProtocol::None);
}

// What the page cannot use is kept from the settings, not forced upon another instrument.
void TestFrmOptionenOnline::textLinePageDoesNotHoldUpOtherInstruments()
{
    Online online;
    const TextLineSettings before = online.ctx.TextLines;
    FrmOptionenOnline &dialog = online.open();
    ClickRow(dialog, 0);
    dialog.textLinesPage->txtPattern->setText(QStringLiteral("(unclosed"));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ProtocolSetting(online.ctx.OnlineProtocol), Protocol1);
    QVERIFY(online.ctx.TextLines == before);
}

void TestFrmOptionenOnline::textLinesReceivedLatelyAreSamples()
{
    Online online;
    online.ctx.DecimalChar = QStringLiteral(",");
    FrmOptionenOnline &dialog = online.open();
    TextLinesOptionsPage &page = *dialog.textLinesPage;
    const QString typed = page.cboSample->currentText();
    page.setRecentLines({QStringLiteral("\x02+1.5 mm"), QStringLiteral("ERR"), QStringLiteral("+2.25 mm")});
    QCOMPARE(page.cboSample->count(), 3);
    QCOMPARE(page.cboSample->itemText(0), QStringLiteral("+2.25 mm")); // the newest first
    QCOMPARE(page.cboSample->itemText(2), QStringLiteral(R"(\x02+1.5 mm)"));
    QCOMPARE(page.cboSample->currentText(), typed); // what the user typed stays
    page.cboSample->setCurrentIndex(0);
    QCOMPARE(page.lblPreview->text(), QStringLiteral("Value: 2,25    Unit: mm"));
    page.cboSample->setCurrentIndex(1);
    QCOMPARE(page.lblPreview->text(), QStringLiteral("No match: the line does not fit the expression."));
}

void TestFrmOptionenOnline::textLinePageFitsInEveryLanguage_data()
{
    captionsFitInEveryLanguage_data();
}

void TestFrmOptionenOnline::textLinePageFitsInEveryLanguage()
{
    QFETCH(QString, language);
    Online online(language);
    FrmOptionenOnline &dialog = online.open();
    TextLinesOptionsPage &page = *dialog.textLinesPage;
    tabPagesShow(dialog, page);
    QCOMPARE(dialog.tabPages->tabText(2), online.ctx.Text(846));

    QSet<QChar> mnemonics;
    for (QLabel *label : page.findChildren<QLabel *>()) {
        if (label == page.lblPreview)
            continue;
        QVERIFY2(!label->text().isEmpty(), qPrintable(label->objectName()));
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        const qsizetype amp = label->text().indexOf(QLatin1Char('&'));
        if (amp >= 0) {
            const QChar key = label->text().at(amp + 1).toLower();
            QVERIFY2(!mnemonics.contains(key), qPrintable(label->text()));
            mnemonics.insert(key);
        }
    }
    QCOMPARE(mnemonics.size(), 10);
    for (int i = 0; i < page.cboPreset->count(); ++i)
        QVERIFY(!page.cboPreset->itemText(i).isEmpty() && !page.cboPreset->itemText(i).contains(QLatin1String("%1")));
    QVERIFY(!page.lblPreview->text().isEmpty());
    QVERIFY2(dialog.width() <= 1000 && dialog.height() <= 720,
             qPrintable(QStringLiteral("%1 x %2").arg(dialog.width()).arg(dialog.height())));
    for (QWidget *field : page.findChildren<QWidget *>()) {
        if (field->isVisible() && field->focusPolicy() != Qt::NoFocus && !qobject_cast<QLabel *>(field))
            QVERIFY2(!field->accessibleName().isEmpty() || field->parentWidget() != &page, qPrintable(field->objectName()));
    }
}

QTEST_MAIN(TestFrmOptionenOnline)
#include "test_frmoptionenonline.moc"
