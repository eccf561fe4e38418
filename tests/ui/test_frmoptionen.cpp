// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "AppWindows.h"
#include "DeviceTable.h"
#include "FakeSeams.h"
#include "FrmMain.h"
#include "FrmOptionen.h"
#include "Language.h"
#include "ModuleSimulatorHost.h"
#include "PortMapping.h"
#include "PortSetup.h"
#include "PseudoTerminal.h"
#include "SerialDeviceChooser.h"
#include "TestEnvironment.h"
#include "ValueList.h"
#include "WindowParts.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString NoPort = QStringLiteral("COM0");

// One offline program: fake platform, private settings, the language module,
// the port list and the offline window the dialog works on.
struct Offline
{
    TemporarySettings settings;
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    AppWindows windows{ctx};
    std::unique_ptr<FrmMain> main;

    explicit Offline(QString language = QStringLiteral("english"))
    {
        ctx.ProgramDirectory = ShippedProgramDirectory();
        LoadLanguage(ctx, language);
        FillTavoDeviceList(ctx);
        ReadComPorts(ctx);
        windows.setQuitAction([] {});
        main = std::make_unique<FrmMain>(ctx, windows);
    }

    ~Offline()
    {
        main.reset(); // the dialog goes with it
    }

    // Loads the dialog as the offline window does and shows it.
    QPointer<FrmOptionen> open(bool show = true)
    {
        QPointer<FrmOptionen> dialog = new FrmOptionen(ctx, *main, main.get());
        if (show) {
            dialog->show();
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog))
                qWarning("the options dialog did not become active");
        }
        return dialog;
    }

    QStringList messages() const { return fakes.messages.texts(); }
};

// The tab page a control sits on, brought to the front as a user would.
void ShowPageOf(FrmOptionen &dialog, QWidget *control)
{
    for (int i = 0; i < dialog.TabStrip1->count(); ++i) {
        if (dialog.TabStrip1->widget(i)->isAncestorOf(control))
            dialog.TabStrip1->setCurrentIndex(i);
    }
}

// A click on the button's indicator, which is inside the click area however
// wide the layout makes the button.
void ClickOption(FrmOptionen &dialog, QRadioButton *option)
{
    ShowPageOf(dialog, option);
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

void Click(FrmOptionen &dialog, QPushButton *button)
{
    ShowPageOf(dialog, button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A choice from a drop-down list, as the user's selection reports it.
void Choose(FrmOptionen &dialog, QComboBox *combo, const QString &entry)
{
    ShowPageOf(dialog, combo);
    const int index = combo->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Types a text into a field after putting the focus there.
void Type(FrmOptionen &dialog, QLineEdit *field, const QString &text)
{
    ShowPageOf(dialog, field);
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Values for 250 records of the selected device, different in every unit.
void FillValues(FrmMain &main)
{
    MeasValueArray &values = main.transfer().global_values;
    for (size_t i = 1; i <= 250; ++i) {
        values[i].ValueMM = 12.5 * double(i);
        values[i].ValueIN = values[i].ValueMM / 25.4;
        values[i].ValueM = values[i].ValueMM / 1000;
        values[i].Sign = i % 2 ? QStringLiteral("+") : QStringLiteral("-");
    }
}

QStringList ListLines(const QListWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

std::unique_ptr<sim::ModuleSimulatorHost> StartModule(int row)
{
    sim::ModuleSimulatorOptions options;
    options.image = sim::GenerateModule({row, 250, std::nullopt})->image;
    auto host = std::make_unique<sim::ModuleSimulatorHost>(options);
    if (!host->start())
        qWarning("simulator: %s", qPrintable(host->errorString()));
    return host;
}

} // namespace

class TestFrmOptionen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void firstStartChoosesTheFirstPort();
    void loadSelectsTheStoredChoices_data();
    void loadSelectsTheStoredChoices();
    void anglesShowInTheLocaleFormat_data();
    void anglesShowInTheLocaleFormat();
    void noPortAtAll();
    void tabsShowTheirPages();
    void choosingAnotherPortOpensIt();
    void serialChangesReachThePort_data();
    void serialChangesReachThePort();
    void unitAndDecimalSwitchRedisplay_data();
    void unitAndDecimalSwitchRedisplay();
    void angleCheckOnLeavingAField_data();
    void angleCheckOnLeavingAField();
    void okTakesTheFields();
    void okAngleRule_data();
    void okAngleRule();
    void okWithoutPort();
    void cancelRestoresTheSerialChoices();
    void cancelOnAFirstStart();
    void factorySettings();
    void connectionTest();
    void identification();
    void deviceAssignment();
    void stableAdapterNamesAreOfferedFirst();
    void unusableDeviceIsRefused();
    void captionsFitInEveryLanguage_data();
    void captionsFitInEveryLanguage();
};

void TestFrmOptionen::firstStartChoosesTheFirstPort()
{
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = NoPort;
    QPointer<FrmOptionen> dialog = offline.open(false);

    QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(70)});
    QCOMPARE(offline.fakes.messages.shown.first().icon, MsgIcon::Information);
    QCOMPARE(offline.ctx.ComPort, QStringLiteral("COM1"));
    QCOMPARE(dialog->ComboCOM_Port->currentText(), QStringLiteral("COM1"));
    QCOMPARE(dialog->ComboCOM_Port->count(), 32);
    QVERIFY(offline.main->MSComm1.PortOpen());
    QCOMPARE(offline.main->MSComm1.device(), line.slavePath());
    QCOMPARE(offline.main->MSComm1.Settings, QStringLiteral("9600,n,8,1"));
    for (QWidget *control : {static_cast<QWidget *>(dialog->BtnTest), static_cast<QWidget *>(dialog->BtnStd),
                             static_cast<QWidget *>(dialog->OptStopBit1), static_cast<QWidget *>(dialog->OptStopBit2),
                             static_cast<QWidget *>(dialog->OptDataBit7), static_cast<QWidget *>(dialog->OptDataBit8),
                             static_cast<QWidget *>(dialog->ComboBaud)})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    // The modal first start shows neither the test nor the factory settings.
    QVERIFY(dialog->BtnTest->isHidden());
    QVERIFY(dialog->BtnStd->isHidden());
    QCOMPARE(dialog->TabStrip1->currentWidget(), dialog->Frame2);
    QCOMPARE(dialog->LblPortDevice->text(), line.slavePath());
}

void TestFrmOptionen::loadSelectsTheStoredChoices_data()
{
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<int>("unitsystem");
    QTest::addColumn<int>("dezimalpunkt");
    QTest::addColumn<QString>("settings");     // what the port got
    QTest::addColumn<QString>("baudShown");
    QTest::addColumn<QString>("unitChecked"); // object name, "" for none
    QTest::addColumn<QString>("decimalChecked");
    QTest::addColumn<int>("failedOpens");
    QTest::newRow("defaults") << 1 << 8 << 9600 << 0 << 1 << "9600,n,8,1" << "9600" << "Option_MM" << "OptKomma" << 0;
    QTest::newRow("2 stop, 7 data, 2400") << 2 << 7 << 2400 << 1 << 0 << "2400,n,7,2" << "2400" << "Option_INCH" << "OptPunkt" << 0;
    // The port is opened with the stored values before the options correct them.
    QTest::newRow("odd values become 1 and 7") << 3 << 5 << 4800 << 2 << 2 << "4800,n,7,1" << "4800" << "Option_M" << "OptKomma" << 1;
    QTest::newRow("rate not in the list, no unit") << 1 << 8 << 1200 << 7 << 0 << "1200,n,8,1" << "1200" << "" << "OptPunkt" << 0;
    QTest::newRow("rate not in the list") << 1 << 8 << 19200 << 0 << 1 << "19200,n,8,1" << "" << "Option_MM" << "OptKomma" << 0;
}

void TestFrmOptionen::loadSelectsTheStoredChoices()
{
    QFETCH(int, stopBits);
    QFETCH(int, dataBits);
    QFETCH(int, baudRate);
    QFETCH(int, unitsystem);
    QFETCH(int, dezimalpunkt);
    QFETCH(QString, settings);
    QFETCH(QString, baudShown);
    QFETCH(QString, unitChecked);
    QFETCH(QString, decimalChecked);
    QFETCH(int, failedOpens);
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 3, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM3");
    offline.ctx.StopBits = qint16(stopBits);
    offline.ctx.DataBits = qint16(dataBits);
    offline.ctx.BaudRate = qint16(baudRate);
    offline.ctx.Unitsystem = qint16(unitsystem);
    offline.ctx.Dezimalpunkt = qint16(dezimalpunkt);
    offline.ctx.AuftragNr = QStringLiteral("A-17");
    offline.ctx.ProfilNr = QStringLiteral("P 4");
    QPointer<FrmOptionen> dialog = offline.open(false);

    QCOMPARE(offline.messages().size(), failedOpens);
    for (const ShownMessage &message : offline.fakes.messages.shown)
        QVERIFY(message.text.startsWith(QStringLiteral("Port nicht verfügbar")));
    QCOMPARE(dialog->ComboCOM_Port->currentText(), QStringLiteral("COM3"));
    QCOMPARE(offline.main->MSComm1.Settings, settings);
    QVERIFY(offline.main->MSComm1.PortOpen());
    QCOMPARE(dialog->ComboBaud->currentText(), baudShown);
    QCOMPARE(dialog->OptStopBit2->isChecked(), stopBits == 2);
    QCOMPARE(dialog->OptStopBit1->isChecked(), stopBits != 2);
    QCOMPARE(dialog->OptDataBit8->isChecked(), dataBits == 8);
    QCOMPARE(dialog->OptDataBit7->isChecked(), dataBits != 8);
    QCOMPARE(offline.ctx.StopBits, qint16(stopBits == 2 ? 2 : 1));
    QCOMPARE(offline.ctx.DataBits, qint16(dataBits == 8 ? 8 : 7));
    QCOMPARE(offline.ctx.Unitsystem, qint16(unitsystem));
    for (QRadioButton *option : {dialog->Option_MM, dialog->Option_M, dialog->Option_INCH}) {
        QCOMPARE(option->isChecked(), option->objectName() == unitChecked);
        QVERIFY(option->isEnabled());
    }
    QCOMPARE(dialog->OptKomma->isChecked(), decimalChecked == QLatin1String("OptKomma"));
    QCOMPARE(dialog->OptPunkt->isChecked(), decimalChecked == QLatin1String("OptPunkt"));
    QCOMPARE(dialog->TxtAuftragNr->text(), QStringLiteral("A-17"));
    QCOMPARE(dialog->TxtProfilNr->text(), QStringLiteral("P 4"));
}

void TestFrmOptionen::anglesShowInTheLocaleFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QString>("shown");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("zero") << english << 0.0 << "000.00";
    QTest::newRow("english") << english << 12.5 << "012.50";
    QTest::newRow("german") << german << 12.5 << "012,50";
    QTest::newRow("negative") << german << -5.25 << "-005,25";
    QTest::newRow("three digits") << english << 359.999 << "360.00";
    QTest::newRow("beyond three digits") << english << 1234.5 << "1234.50";
}

void TestFrmOptionen::anglesShowInTheLocaleFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(double, angle);
    QFETCH(QString, shown);
    QLocale::setDefault(locale);
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    offline.ctx.Agg1Schwenk = angle;
    offline.ctx.Agg2Neig = -angle;
    QPointer<FrmOptionen> dialog = offline.open(false);
    QCOMPARE(dialog->TxtAgg1Schwenk->text(), shown);
    QCOMPARE(dialog->TxtAgg1Neig->text(), QStringLiteral("000") + locale.decimalPoint() + QStringLiteral("00"));
    if (angle != 0)
        QCOMPARE(dialog->TxtAgg2Neig->text(), shown.startsWith(QLatin1Char('-')) ? shown.mid(1) : QLatin1Char('-') + shown);
}

void TestFrmOptionen::noPortAtAll()
{
    Offline offline;
    for (PortEntry &entry : offline.ctx.PortList)
        entry.usable = 0;
    offline.ctx.ComPort = NoPort;
    QPointer<FrmOptionen> dialog = offline.open(false);
    QSignalSpy programEnd(dialog.data(), &FrmOptionen::noPortAtAll);
    QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(505)});
    QCOMPARE(offline.fakes.messages.shown[0].icon, MsgIcon::Critical);
    QCOMPARE(dialog->ComboCOM_Port->count(), 0);
    QVERIFY(!offline.main->MSComm1.PortOpen());
    // The owner connects after construction and still hears it.
    QTRY_COMPARE(programEnd.count(), 1);
    QTest::qWait(20);
    QCOMPARE(programEnd.count(), 1);
    QCOMPARE(offline.messages().size(), 1); // no message 70 after it
}

void TestFrmOptionen::tabsShowTheirPages()
{
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    QFrame *const pages[] = {dialog->Frame2, dialog->Frame1, dialog->Frame3, dialog->Frame8};
    for (int tab : {0, 3, 1, 2, 0}) {
        if (tab != dialog->TabStrip1->currentIndex())
            QTest::mouseClick(dialog->TabStrip1->tabBar(), Qt::LeftButton, {},
                              dialog->TabStrip1->tabBar()->tabRect(tab).center());
        for (int page = 0; page < 4; ++page)
            QCOMPARE(pages[page]->isVisible(), page == tab);
    }
}

void TestFrmOptionen::choosingAnotherPortOpensIt()
{
    Offline offline;
    PseudoTerminal first;
    PseudoTerminal second;
    AssignSerialDevice(offline.ctx, 1, first.slavePath());
    AssignSerialDevice(offline.ctx, 2, second.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    QCOMPARE(offline.main->MSComm1.device(), first.slavePath());

    Choose(*dialog, dialog->ComboCOM_Port, QStringLiteral("COM2"));
    QCOMPARE(offline.ctx.ComPort, QStringLiteral("COM2"));
    QVERIFY(offline.main->MSComm1.PortOpen());
    QCOMPARE(offline.main->MSComm1.device(), second.slavePath());
    QCOMPARE(offline.main->MSComm1.CommPort, 2);
    QCOMPARE(dialog->LblPortDevice->text(), second.slavePath());
    offline.main->MSComm1.Output(QStringLiteral("$B\r\n"));
    QCOMPARE(second.read(), QByteArray("$B\r\n"));
    QVERIFY(offline.messages().isEmpty());
}

void TestFrmOptionen::serialChangesReachThePort_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("entry"); // for a list
    QTest::addColumn<QString>("settings");
    QTest::newRow("baud 1200") << "ComboBaud" << "1200" << "1200,n,8,1";
    QTest::newRow("baud 2400") << "ComboBaud" << "2400" << "2400,n,8,1";
    QTest::newRow("baud 4800") << "ComboBaud" << "4800" << "4800,n,8,1";
    QTest::newRow("7 data bits") << "OptDataBit7" << "" << "9600,n,7,1";
    QTest::newRow("2 stop bits") << "OptStopBit2" << "" << "9600,n,8,2";
}

void TestFrmOptionen::serialChangesReachThePort()
{
    QFETCH(QString, control);
    QFETCH(QString, entry);
    QFETCH(QString, settings);
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    QCOMPARE(offline.main->MSComm1.Settings, QStringLiteral("9600,n,8,1"));

    if (auto *combo = dialog->findChild<QComboBox *>(control))
        Choose(*dialog, combo, entry);
    else
        ClickOption(*dialog, dialog->findChild<QRadioButton *>(control));
    QCOMPARE(offline.main->MSComm1.Settings, settings);
    QVERIFY(offline.main->MSComm1.PortOpen());
    const QStringList parts = settings.split(QLatin1Char(','));
    QCOMPARE(offline.ctx.BaudRate, qint16(parts[0].toInt()));
    QCOMPARE(offline.ctx.DataBits, qint16(parts[2].toInt()));
    QCOMPARE(offline.ctx.StopBits, qint16(parts[3].toInt()));
    QVERIFY(offline.messages().isEmpty());
}

void TestFrmOptionen::unitAndDecimalSwitchRedisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<int>("unitsystem");
    QTest::addColumn<int>("dezimalpunkt");
    QTest::newRow("mm to ft/inch") << "Option_INCH" << true << 1 << 1;
    QTest::newRow("mm to m") << "Option_M" << true << 2 << 1;
    QTest::newRow("comma to point") << "OptPunkt" << true << 0 << 0;
    QTest::newRow("empty list, ft/inch") << "Option_INCH" << false << 1 << 1;
    QTest::newRow("empty list, point") << "OptPunkt" << false << 0 << 0;
}

void TestFrmOptionen::unitAndDecimalSwitchRedisplay()
{
    QFETCH(QString, option);
    QFETCH(bool, filled);
    QFETCH(int, unitsystem);
    QFETCH(int, dezimalpunkt);
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    offline.ctx.Unitsystem = 0;
    offline.ctx.Dezimalpunkt = 1;
    offline.ctx.TAVO_device = 2;
    FillValues(*offline.main);
    const QStringList before = DisplayData(offline.ctx, offline.main->transfer().global_values);
    QVERIFY(!before.isEmpty());
    if (filled)
        offline.main->List1->addItems(before);
    QPointer<FrmOptionen> dialog = offline.open();
    QCOMPARE(ListLines(offline.main->List1), filled ? before : QStringList());

    ClickOption(*dialog, dialog->findChild<QRadioButton *>(option));
    QCOMPARE(offline.ctx.Unitsystem, qint16(unitsystem));
    QCOMPARE(offline.ctx.Dezimalpunkt, qint16(dezimalpunkt));
    if (!filled) {
        QCOMPARE(offline.main->List1->count(), 0);
        return;
    }
    const QStringList after = DisplayData(offline.ctx, offline.main->transfer().global_values);
    QVERIFY(after != before);
    QCOMPARE(ListLines(offline.main->List1), after); // once: the same number of lines

    // Clicking the chosen option again changes nothing.
    offline.main->List1->item(0)->setText(QStringLiteral("marker"));
    ClickOption(*dialog, dialog->findChild<QRadioButton *>(option));
    QCOMPARE(offline.main->List1->item(0)->text(), QStringLiteral("marker"));
}

void TestFrmOptionen::angleCheckOnLeavingAField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rejected");
    QTest::newRow("999") << "TxtAgg1Schwenk" << "999" << false;
    QTest::newRow("-999") << "TxtAgg1Neig" << "-999" << false;
    QTest::newRow("999.00") << "TxtAgg2Schwenk" << "999.00" << false;
    QTest::newRow("1000") << "TxtAgg1Schwenk" << "1000" << true;
    QTest::newRow("-999.5, the sign ignored") << "TxtAgg2Neig" << "-999.5" << true;
    QTest::newRow("999.01") << "TxtAgg1Neig" << "999.01" << true;
    QTest::newRow("stops at a letter") << "TxtAgg2Schwenk" << "12abc5000" << false;
    QTest::newRow("letters behind a large number") << "TxtAgg2Neig" << "1500 deg" << true;
    QTest::newRow("comma is no decimal here") << "TxtAgg1Schwenk" << "999,9" << false;
    QTest::newRow("exponent") << "TxtAgg1Schwenk" << "1e3" << true;
    QTest::newRow("no number reads 0") << "TxtAgg1Neig" << "abc" << false;
    QTest::newRow("leading blanks") << "TxtAgg2Neig" << "  2000" << true;
    QTest::newRow("far too large") << "TxtAgg2Schwenk" << "9e999" << true;
}

void TestFrmOptionen::angleCheckOnLeavingAField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, rejected);
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    auto *box = dialog->findChild<QLineEdit *>(field);
    Type(*dialog, box, text);
    QVERIFY(box->hasFocus());
    QVERIFY(offline.messages().isEmpty());

    QTest::keyClick(box, Qt::Key_Tab); // leave the field
    if (rejected) {
        QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(71)});
        QCOMPARE(offline.fakes.messages.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(QApplication::focusWidget(), box);
    } else {
        QVERIFY(offline.messages().isEmpty());
        QVERIFY(QApplication::focusWidget() != box);
    }
    QCOMPARE(box->text(), text);
}

void TestFrmOptionen::okTakesTheFields()
{
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    offline.main->DisableAll();

    Type(*dialog, dialog->TxtAuftragNr, QStringLiteral("abc"));
    Type(*dialog, dialog->TxtProfilNr, QStringLiteral("Profile-0042")); // 12 characters stay
    Type(*dialog, dialog->TxtAgg1Schwenk, QStringLiteral("12.5"));
    Type(*dialog, dialog->TxtAgg1Neig, QStringLiteral("-7"));
    Type(*dialog, dialog->TxtAgg2Schwenk, QStringLiteral("999"));
    Type(*dialog, dialog->TxtAgg2Neig, QStringLiteral("0.25"));
    ClickOption(*dialog, dialog->OptPunkt);
    Choose(*dialog, dialog->ComboBaud, QStringLiteral("4800"));
    offline.main->MSComm1.close();
    Click(*dialog, dialog->BtnOK);

    QCOMPARE(dialog->TxtAuftragNr->text(), QStringLiteral("       abc"));
    QCOMPARE(offline.ctx.AuftragNr, QStringLiteral("       abc"));
    QCOMPARE(dialog->TxtProfilNr->text(), QStringLiteral("Profile-0042"));
    QCOMPARE(offline.ctx.ProfilNr, QStringLiteral("Profile-0042"));
    QCOMPARE(offline.ctx.Agg1Schwenk, 12.5);
    QCOMPARE(offline.ctx.Agg1Neig, -7.0);
    QCOMPARE(offline.ctx.Agg2Schwenk, 999.0);
    QCOMPARE(offline.ctx.Agg2Neig, 0.25);
    QCOMPARE(offline.ctx.Dezimalpunkt, qint16(0));
    QVERIFY(offline.messages().isEmpty());
    // The offline window is enabled and its port opened again; the dialog
    // stays loaded, hidden.
    QVERIFY(offline.main->BtnRdData->isEnabled());
    QVERIFY(offline.main->MSComm1.PortOpen());
    QCOMPARE(offline.main->MSComm1.Settings, QStringLiteral("4800,n,8,1"));
    QVERIFY(!dialog.isNull());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QTest::qWait(10);
    QVERIFY(!dialog.isNull());

    // Enter in a field means OK as well.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    Type(*dialog, dialog->TxtAuftragNr, QStringLiteral("x"));
    QTest::keyClick(dialog->TxtAuftragNr, Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(offline.ctx.AuftragNr, QStringLiteral("         x"));
}

void TestFrmOptionen::okAngleRule_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("english point") << english << "12.5" << true << 12.5;
    QTest::newRow("german comma") << german << "12,5" << true << 12.5;
    QTest::newRow("german with a point as the leave check reads it") << german << "12.5" << true << 12.5;
    QTest::newRow("shown format") << german << "-005,25" << true << -5.25;
    QTest::newRow("blanks around") << english << " 45 " << true << 45.0;
    QTest::newRow("not a number") << english << "abc" << false << 0.0;
    QTest::newRow("number with letters") << english << "12abc" << false << 0.0;
    QTest::newRow("empty") << english << "" << false << 0.0;
    QTest::newRow("comma in english") << english << "12,5" << false << 0.0;
    QTest::newRow("grouped beyond the range") << english << "1,000" << false << 0.0;
    QTest::newRow("german thousands") << german << "1.000" << false << 0.0;
}

void TestFrmOptionen::okAngleRule()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    QLocale::setDefault(locale);
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    offline.ctx.Agg2Schwenk = 33;
    offline.ctx.Agg1Neig = 44;
    QPointer<FrmOptionen> dialog = offline.open();
    Type(*dialog, dialog->TxtAgg1Neig, QStringLiteral("5"));
    Type(*dialog, dialog->TxtAuftragNr, QStringLiteral("7"));
    // Set without leaving the field, as Enter reaches OK.
    dialog->TxtAgg2Schwenk->setText(text);
    Click(*dialog, dialog->BtnOK);

    if (accepted) {
        QVERIFY(offline.messages().isEmpty());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(offline.ctx.Agg2Schwenk, value);
        QCOMPARE(offline.ctx.Agg1Neig, 5.0);
        return;
    }
    // Nothing is taken; the field gets the focus back.
    QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(71)});
    QCOMPARE(offline.fakes.messages.shown[0].icon, MsgIcon::Critical);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->TabStrip1->currentWidget(), dialog->Frame8);
    QCOMPARE(QApplication::focusWidget(), dialog->TxtAgg2Schwenk);
    QCOMPARE(offline.ctx.Agg2Schwenk, 33.0);
    QCOMPARE(offline.ctx.Agg1Neig, 44.0);
    QCOMPARE(offline.ctx.AuftragNr, QString());
    QCOMPARE(dialog->TxtAuftragNr->text(), QStringLiteral("7"));
}

void TestFrmOptionen::okWithoutPort()
{
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    offline.main->DisableAll();
    offline.ctx.ComPort = NoPort; // the offline window found its port gone
    Type(*dialog, dialog->TxtAuftragNr, QStringLiteral("12"));
    Click(*dialog, dialog->BtnOK);
    QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(68)});
    QVERIFY(dialog->isVisible());
    QVERIFY(!offline.main->BtnRdData->isEnabled());
    QCOMPARE(offline.ctx.AuftragNr, QStringLiteral("        12"));
}

void TestFrmOptionen::cancelRestoresTheSerialChoices()
{
    Offline offline;
    PseudoTerminal first;
    PseudoTerminal second;
    AssignSerialDevice(offline.ctx, 1, first.slavePath());
    AssignSerialDevice(offline.ctx, 2, second.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    offline.ctx.Unitsystem = 0;
    QPointer<FrmOptionen> dialog = offline.open();

    Choose(*dialog, dialog->ComboBaud, QStringLiteral("4800"));
    ClickOption(*dialog, dialog->OptDataBit7);
    ClickOption(*dialog, dialog->OptStopBit2);
    Choose(*dialog, dialog->ComboCOM_Port, QStringLiteral("COM2"));
    ClickOption(*dialog, dialog->Option_INCH);
    Type(*dialog, dialog->TxtAuftragNr, QStringLiteral("99"));
    QCOMPARE(offline.ctx.BaudRate, qint16(4800));
    Click(*dialog, dialog->BtnCancel);

    QCOMPARE(offline.ctx.BaudRate, qint16(9600));
    QCOMPARE(offline.ctx.DataBits, qint16(8));
    QCOMPARE(offline.ctx.StopBits, qint16(1));
    QCOMPARE(offline.ctx.ComPort, QStringLiteral("COM1"));
    // Not restored: the unit (changed at the click), nor OK's fields.
    QCOMPARE(offline.ctx.Unitsystem, qint16(1));
    QCOMPARE(offline.ctx.AuftragNr, QString());
    // The port keeps what was last applied.
    QVERIFY(offline.main->MSComm1.PortOpen());
    QCOMPARE(offline.main->MSComm1.device(), second.slavePath());
    QCOMPARE(offline.main->MSComm1.Settings, QStringLiteral("4800,n,7,2"));
    QVERIFY(offline.messages().isEmpty());
    // Unloaded: the offline window loads it anew next time.
    QTRY_VERIFY(dialog.isNull());

    // Escape cancels the same way.
    dialog = offline.open();
    Choose(*dialog, dialog->ComboBaud, QStringLiteral("2400"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(offline.ctx.BaudRate, qint16(9600));
    QCOMPARE(offline.main->MSComm1.Settings, QStringLiteral("2400,n,8,1"));
    QTRY_VERIFY(dialog.isNull());
}

void TestFrmOptionen::cancelOnAFirstStart()
{
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = NoPort;
    QPointer<FrmOptionen> dialog = offline.open();
    QCOMPARE(offline.ctx.ComPort, QStringLiteral("COM1"));
    Click(*dialog, dialog->BtnCancel);
    QCOMPARE(offline.ctx.ComPort, NoPort);
    QVERIFY(offline.main->MSComm1.PortOpen()); // not reconfigured
    QTRY_VERIFY(dialog.isNull());
}

void TestFrmOptionen::factorySettings()
{
    Offline offline;
    PseudoTerminal first;
    PseudoTerminal third;
    AssignSerialDevice(offline.ctx, 1, first.slavePath());
    AssignSerialDevice(offline.ctx, 3, third.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM3");
    offline.ctx.BaudRate = 2400;
    offline.ctx.DataBits = 7;
    offline.ctx.StopBits = 2;
    QPointer<FrmOptionen> dialog = offline.open();
    dialog->BtnStd->setVisible(true); // as the options menu shows it
    QCOMPARE(offline.main->MSComm1.Settings, QStringLiteral("2400,n,7,2"));

    Click(*dialog, dialog->BtnStd);
    QCOMPARE(offline.ctx.BaudRate, qint16(9600));
    QCOMPARE(offline.ctx.DataBits, qint16(8));
    QCOMPARE(offline.ctx.StopBits, qint16(1));
    QCOMPARE(offline.ctx.ComPort, QStringLiteral("COM1"));
    QCOMPARE(dialog->ComboBaud->currentText(), QStringLiteral("9600"));
    QCOMPARE(dialog->ComboCOM_Port->currentText(), QStringLiteral("COM1"));
    QVERIFY(dialog->OptStopBit1->isChecked() && !dialog->OptStopBit2->isChecked());
    QVERIFY(dialog->OptDataBit8->isChecked() && !dialog->OptDataBit7->isChecked());
    QVERIFY(offline.main->MSComm1.PortOpen());
    QCOMPARE(offline.main->MSComm1.device(), first.slavePath());
    QCOMPARE(offline.main->MSComm1.Settings, QStringLiteral("9600,n,8,1"));
    QCOMPARE(offline.messages(), QStringList{offline.ctx.Text(69)});
    QCOMPARE(offline.fakes.messages.shown.first().icon, MsgIcon::Information);
}

void TestFrmOptionen::connectionTest()
{
    auto host = StartModule(2);
    Offline offline;
    AssignSerialDevice(offline.ctx, 1, host->devicePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    dialog->BtnTest->setVisible(true);
    Click(*dialog, dialog->BtnTest);
    QTRY_COMPARE(offline.messages(), QStringList{offline.ctx.Text(59)});
    QCOMPARE(offline.fakes.messages.shown[0].icon, MsgIcon::Information);
    QCOMPARE(host->receivedLog(), QByteArray("$B\r\n"));
}

void TestFrmOptionen::identification()
{
    const int row = 2;
    auto host = StartModule(row);
    Offline offline;
    AssignSerialDevice(offline.ctx, 1, host->devicePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    // Opened from the options menu, so the answer analysis reaches it.
    offline.main->MnuOpt->trigger();
    QPointer<FrmOptionen> dialog = offline.main->findChild<FrmOptionen *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->BtnTest->isVisible());
    QVERIFY(dialog->BtnStd->isVisible());
    Click(*dialog, dialog->BtnReadKennung);
    QTRY_VERIFY(!dialog->LblDetectedDev->text().isEmpty());

    const TavoDevice &device = offline.ctx.TavoDeviceList[row];
    QCOMPARE(dialog->LblDetectedDev->text(),
             device.DevName + QLatin1Char('\n') + offline.ctx.Text(62) + QLatin1Char(' ') + QString::number(device.DevCount));
    QCOMPARE(host->receivedLog(), QByteArray("$R000\r\n") + QByteArray("$N\r\n").repeated(4));
    QVERIFY(offline.messages().isEmpty());

    // The text of the answer analysis, shown as two lines.
    dialog->showDetectedDevice(QStringLiteral("Tavo X\r\nValues: 7"));
    QCOMPARE(dialog->LblDetectedDev->text(), QStringLiteral("Tavo X\nValues: 7"));
}

// A name under /dev/serial/by-id heads the device list, its tool tip tells
// which device it means now; choosing it assigns the stable name.
void TestFrmOptionen::stableAdapterNamesAreOfferedFirst()
{
    Offline offline;
    PseudoTerminal adapter;
    QTemporaryDir byId;
    const QString stable = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0"));
    QVERIFY(QFile::link(adapter.slavePath(), stable));
    offline.ctx.ComPort = QStringLiteral("COM3");
    QPointer<FrmOptionen> dialog = offline.open();
    dialog->DeviceChooser->setStableDeviceFolder(byId.path());
    dialog->DeviceChooser->fillDeviceList();
    QCOMPARE(dialog->ComboDevice->itemText(0), stable);
    QCOMPARE(dialog->ComboDevice->itemData(0, Qt::ToolTipRole).toString(), offline.ctx.Text(845).arg(adapter.slavePath()));
    QVERIFY(dialog->ComboDevice->itemData(1, Qt::ToolTipRole).toString().isEmpty());
    dialog->ComboDevice->setCurrentIndex(0);
    dialog->DeviceChooser->BtnAssignDevice_Click();
    QCOMPARE(SerialDeviceFor(offline.ctx, 3), stable);
    QCOMPARE(dialog->LblPortDevice->text(), stable);
}

void TestFrmOptionen::deviceAssignment()
{
    Offline offline;
    PseudoTerminal first;
    PseudoTerminal second;
    AssignSerialDevice(offline.ctx, 1, first.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    QCOMPARE(dialog->LblPortDevice->text(), first.slavePath());
    QCOMPARE(dialog->ComboDevice->currentText(), first.slavePath());
    QVERIFY(dialog->ComboDevice->isEditable());
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        QVERIFY2(dialog->ComboDevice->findText(info.systemLocation()) >= 0, qPrintable(info.systemLocation()));

    // Another port name shows its own device (shown only: no real device is
    // opened by this test).
    dialog->ComboCOM_Port->setCurrentIndex(dialog->ComboCOM_Port->findText(QStringLiteral("COM5")));
    QCOMPARE(dialog->LblPortDevice->text(), DefaultDeviceFor(5));
    QCOMPARE(dialog->ComboDevice->currentText(), DefaultDeviceFor(5));
    dialog->ComboCOM_Port->setCurrentIndex(dialog->ComboCOM_Port->findText(QStringLiteral("COM1")));
    QCOMPARE(dialog->LblPortDevice->text(), first.slavePath());

    // Typing a device and assigning it stores it and reopens the port.
    dialog->ComboDevice->setFocus();
    dialog->ComboDevice->lineEdit()->selectAll();
    QTest::keyClicks(dialog->ComboDevice->lineEdit(), second.slavePath());
    Click(*dialog, dialog->BtnAssignDevice);
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope, offline.ctx.AppName, offline.ctx.AppName);
    QCOMPARE(store.value(QStringLiteral("Ports/COM1")).toString(), second.slavePath());
    QCOMPARE(SerialDeviceFor(offline.ctx, 1), second.slavePath());
    QCOMPARE(dialog->LblPortDevice->text(), second.slavePath());
    QVERIFY(offline.main->MSComm1.PortOpen());
    QCOMPARE(offline.main->MSComm1.device(), second.slavePath());
    offline.main->MSComm1.Output(QStringLiteral("$B\r\n"));
    QCOMPARE(second.read(), QByteArray("$B\r\n"));

    // Enter in the device field assigns too, and keeps the dialog open.
    dialog->ComboDevice->lineEdit()->selectAll();
    QTest::keyClicks(dialog->ComboDevice->lineEdit(), first.slavePath());
    QTest::keyClick(dialog->ComboDevice->lineEdit(), Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    QCOMPARE(SerialDeviceFor(offline.ctx, 1), first.slavePath());
    QCOMPARE(offline.main->MSComm1.device(), first.slavePath());

    // A device for a name not in use is stored without touching the port.
    offline.ctx.ComPort = QStringLiteral("COM1");
    dialog->ComboCOM_Port->setCurrentIndex(dialog->ComboCOM_Port->findText(QStringLiteral("COM7")));
    dialog->ComboDevice->setEditText(second.slavePath());
    Click(*dialog, dialog->BtnAssignDevice);
    QCOMPARE(SerialDeviceFor(offline.ctx, 7), second.slavePath());
    QCOMPARE(offline.main->MSComm1.device(), first.slavePath());

    // An empty text takes the name back to its default device.
    dialog->ComboDevice->setEditText(QString());
    Click(*dialog, dialog->BtnAssignDevice);
    QVERIFY(!store.contains(QStringLiteral("Ports/COM7")));
    QCOMPARE(dialog->LblPortDevice->text(), DefaultDeviceFor(7));
}

// A device text that cannot name a device (typed or pasted) is reported with
// its port name; the assignment in use and the open port stay.
void TestFrmOptionen::unusableDeviceIsRefused()
{
    Offline offline;
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    QVERIFY(offline.main->MSComm1.PortOpen());
    const qsizetype before = offline.fakes.messages.shown.size();

    dialog->ComboDevice->setEditText(QStringLiteral("ttyUSB0"));
    Click(*dialog, dialog->BtnAssignDevice);
    QCOMPARE(offline.fakes.messages.shown.size(), before + 1);
    const QString text = offline.fakes.messages.shown.last().text;
    QVERIFY2(text.startsWith(offline.ctx.Text(800) + QStringLiteral(" (COM1):\nttyUSB0")), qPrintable(text));
    QCOMPARE(SerialDeviceFor(offline.ctx, 1), line.slavePath());
    QCOMPARE(dialog->LblPortDevice->text(), line.slavePath());
    QVERIFY(offline.main->MSComm1.PortOpen());
    QCOMPARE(offline.main->MSComm1.device(), line.slavePath());
}

void TestFrmOptionen::captionsFitInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"english", "german", "spain", "french"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

void TestFrmOptionen::captionsFitInEveryLanguage()
{
    QFETCH(QString, language);
    Offline offline(language);
    PseudoTerminal line;
    AssignSerialDevice(offline.ctx, 1, line.slavePath());
    offline.ctx.ComPort = QStringLiteral("COM1");
    QPointer<FrmOptionen> dialog = offline.open();
    dialog->BtnTest->setVisible(true);
    dialog->BtnStd->setVisible(true);
    dialog->showDetectedDevice(offline.ctx.TavoDeviceList[1].DevName + QStringLiteral("\r\n") + offline.ctx.Text(62)
                               + QStringLiteral(" 511"));
    dialog->adjustSize();

    // Every caption from the module.
    const AppContext &ctx = offline.ctx;
    QCOMPARE(dialog->windowTitle(), DisplayText(ctx.Text(43)));
    for (int tab = 0; tab < 4; ++tab)
        QCOMPARE(dialog->TabStrip1->tabText(tab), DisplayText(ctx.Text(21 + tab)));
    const std::pair<QWidget *, int> captions[] = {
        {dialog->Label1, 25},        {dialog->Label2, 26},         {dialog->Frame5, 28},       {dialog->Frame4, 27},
        {dialog->BtnTest, 29},       {dialog->BtnStd, 30},         {dialog->Option_MM, 31},    {dialog->Option_M, 72},
        {dialog->Option_INCH, 32},   {dialog->Frame6, 33},         {dialog->OptPunkt, 34},     {dialog->OptKomma, 35},
        {dialog->BtnReadKennung, 16}, {dialog->Label13, 36},       {dialog->Label3, 37},       {dialog->Label4, 38},
        {dialog->Label5, 39},        {dialog->Label6, 40},         {dialog->Label7, 41},       {dialog->Label8, 42},
        {dialog->BtnOK, 14},         {dialog->BtnCancel, 15},      {dialog->LblPortDeviceCaption, 506},
        {dialog->BtnAssignDevice, 507}};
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
    QCOMPARE(dialog->ComboDevice->toolTip(), DisplayText(ctx.Text(508)));

    // The whole dialog fits a 1024 x 768 screen with room for its frame.
    QVERIFY2(dialog->width() <= 1000 && dialog->height() <= 720,
             qPrintable(QStringLiteral("%1 x %2").arg(dialog->width()).arg(dialog->height())));
    QTabBar *tabs = dialog->TabStrip1->tabBar();
    QVERIFY(tabs->width() >= tabs->sizeHint().width());
    for (int tab = 0; tab < tabs->count(); ++tab)
        QVERIFY(tabs->tabRect(tab).width() >= tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)));

    // No caption is cut on any page.
    for (int page = 0; page < dialog->TabStrip1->count(); ++page) {
        dialog->TabStrip1->setCurrentIndex(page);
        QApplication::processEvents();
        const QList<QWidget *> controls = dialog->TabStrip1->widget(page)->findChildren<QWidget *>();
        for (QWidget *widget : controls) {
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
    for (QPushButton *button : {dialog->BtnOK, dialog->BtnCancel})
        QVERIFY(button->width() >= button->sizeHint().width());
}

QTEST_MAIN(TestFrmOptionen)
#include "test_frmoptionen.moc"
