// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FrmOptionen.h"

#include "AngleText.h"
#include "AppContext.h"
#include "FrmMain.h"
#include "SerialDeviceChooser.h"
#include "TextRoutines.h"
#include "WindowParts.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

constexpr double AngleLimit = 999;
constexpr int NumberFieldWidth = 10;
const QString NoPort = QStringLiteral("COM0");
const QString BaudRates[] = {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600")};

QRadioButton *Radio(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QLabel *Label(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton *Button(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false); // Enter means OK, never a device command
    return button;
}

QLineEdit *TextBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QGroupBox *Group(QWidget *parent, const char *name)
{
    auto *group = new QGroupBox(parent);
    group->setObjectName(QLatin1String(name));
    return group;
}

QFrame *Page(const char *name)
{
    auto *page = new QFrame;
    page->setObjectName(QLatin1String(name));
    return page;
}

// Selects none of the option buttons of one frame.
void ClearOptions(std::initializer_list<QRadioButton *> buttons)
{
    for (QRadioButton *button : buttons) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

} // namespace

FrmOptionen::FrmOptionen(AppContext &ctx, FrmMain &main, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_main(main)
{
    setObjectName(QStringLiteral("FrmOptionen"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    Load();
}

void FrmOptionen::buildControls()
{
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // Every caption stays readable: no eliding, no scrolling tabs.
    TabStrip1->setElideMode(Qt::ElideNone);
    TabStrip1->setUsesScrollButtons(false);
    TabStrip1->addTab(buildInterfacePage(), QString());
    TabStrip1->addTab(buildUnitsPage(), QString());
    TabStrip1->addTab(buildInstrumentPage(), QString());
    TabStrip1->addTab(buildEluPage(), QString());

    BtnOK = Button(this, "BtnOK");
    BtnOK->setAutoDefault(true);
    BtnOK->setDefault(true);
    BtnCancel = Button(this, "BtnCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1, 1);
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &FrmOptionen::BtnOK_Click);
    connect(BtnCancel, &QPushButton::clicked, this, &FrmOptionen::reject);
    applyTexts();
}

QWidget *FrmOptionen::buildInterfacePage()
{
    Frame2 = Page("Frame2");
    Label1 = Label(Frame2, "Label1");
    ComboCOM_Port = new QComboBox(Frame2);
    ComboCOM_Port->setObjectName(QStringLiteral("ComboCOM_Port"));
    DeviceChooser = new SerialDeviceChooser(m_ctx, Frame2);
    LblPortDeviceCaption = DeviceChooser->LblPortDeviceCaption;
    LblPortDevice = DeviceChooser->LblPortDevice;
    ComboDevice = DeviceChooser->ComboDevice;
    BtnAssignDevice = DeviceChooser->BtnAssignDevice;
    Label2 = Label(Frame2, "Label2");
    ComboBaud = new QComboBox(Frame2);
    ComboBaud->setObjectName(QStringLiteral("ComboBaud"));
    for (const QString &rate : BaudRates)
        ComboBaud->addItem(rate);
    ComboBaud->setCurrentIndex(-1);

    Frame5 = Group(Frame2, "Frame5");
    OptDataBit7 = Radio(Frame5, "OptDataBit7", QStringLiteral("7"));
    OptDataBit8 = Radio(Frame5, "OptDataBit8", QStringLiteral("8"));
    auto *dataBits = new QHBoxLayout(Frame5);
    dataBits->addWidget(OptDataBit7);
    dataBits->addWidget(OptDataBit8);
    dataBits->addStretch(1);
    Frame4 = Group(Frame2, "Frame4");
    OptStopBit1 = Radio(Frame4, "OptStopBit1", QStringLiteral("1"));
    OptStopBit2 = Radio(Frame4, "OptStopBit2", QStringLiteral("2"));
    auto *stopBits = new QHBoxLayout(Frame4);
    stopBits->addWidget(OptStopBit1);
    stopBits->addWidget(OptStopBit2);
    stopBits->addStretch(1);

    BtnTest = Button(Frame2, "BtnTest");
    BtnStd = Button(Frame2, "BtnStd");
    BtnTest->hide();
    BtnStd->hide();

    m_interfaceGrid = new QGridLayout;
    QGridLayout *grid = m_interfaceGrid;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboCOM_Port, 0, 1);
    grid->addWidget(DeviceChooser, 1, 0, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(ComboBaud, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *frames = new QHBoxLayout;
    frames->addWidget(Frame5, 1);
    frames->addWidget(Frame4, 1);
    auto *commands = new QHBoxLayout;
    commands->addWidget(BtnTest);
    commands->addWidget(BtnStd);
    commands->addStretch(1);
    auto *page = new QVBoxLayout(Frame2);
    page->addLayout(grid);
    page->addLayout(frames);
    page->addLayout(commands);
    page->addStretch(1);

    connect(ComboCOM_Port, &QComboBox::activated, this, &FrmOptionen::ComboCOM_Port_Click);
    connect(ComboCOM_Port, &QComboBox::currentIndexChanged, this, &FrmOptionen::showPortDevice);
    connect(ComboBaud, &QComboBox::activated, this, &FrmOptionen::ComboBaud_Click);
    // Selecting an option button, by the user or by the code, has the click's
    // effect; clearing one has none.
    connect(OptDataBit7, &QRadioButton::toggled, this, [this](bool on) { if (on) OptDataBit_Click(7); });
    connect(OptDataBit8, &QRadioButton::toggled, this, [this](bool on) { if (on) OptDataBit_Click(8); });
    connect(OptStopBit1, &QRadioButton::toggled, this, [this](bool on) { if (on) OptStopBit_Click(1); });
    connect(OptStopBit2, &QRadioButton::toggled, this, [this](bool on) { if (on) OptStopBit_Click(2); });
    connect(BtnTest, &QPushButton::clicked, this, &FrmOptionen::BtnTest_Click);
    connect(BtnStd, &QPushButton::clicked, this, &FrmOptionen::BtnStd_Click);
    connect(DeviceChooser, &SerialDeviceChooser::deviceAssigned, this, &FrmOptionen::deviceAssigned);
    return Frame2;
}

QWidget *FrmOptionen::buildUnitsPage()
{
    Frame1 = Page("Frame1");
    frmUnit = Group(Frame1, "frmUnit");
    Option_MM = Radio(frmUnit, "Option_MM", QStringLiteral("mm"));
    Option_M = Radio(frmUnit, "Option_M", QStringLiteral("m"));
    Option_INCH = Radio(frmUnit, "Option_INCH", QStringLiteral("ft / inch"));
    auto *units = new QVBoxLayout(frmUnit);
    units->addWidget(Option_MM);
    units->addWidget(Option_M);
    units->addWidget(Option_INCH);
    Frame6 = Group(Frame1, "Frame6");
    OptPunkt = Radio(Frame6, "OptPunkt", QStringLiteral("Punkt (.)"));
    OptKomma = Radio(Frame6, "OptKomma", QStringLiteral("Komma (,)"));
    auto *decimal = new QVBoxLayout(Frame6);
    decimal->addWidget(OptPunkt);
    decimal->addWidget(OptKomma);
    auto *page = new QVBoxLayout(Frame1);
    page->addWidget(frmUnit);
    page->addWidget(Frame6);
    page->addStretch(1);

    connect(Option_MM, &QRadioButton::toggled, this, [this](bool on) { if (on) Unit_Click(0); });
    connect(Option_INCH, &QRadioButton::toggled, this, [this](bool on) { if (on) Unit_Click(1); });
    connect(Option_M, &QRadioButton::toggled, this, [this](bool on) { if (on) Unit_Click(2); });
    connect(OptPunkt, &QRadioButton::toggled, this, [this](bool on) { if (on) Decimal_Click(0); });
    connect(OptKomma, &QRadioButton::toggled, this, [this](bool on) { if (on) Decimal_Click(1); });
    return Frame1;
}

QWidget *FrmOptionen::buildInstrumentPage()
{
    Frame3 = Page("Frame3");
    BtnReadKennung = Button(Frame3, "BtnReadKennung");
    Label13 = Label(Frame3, "Label13");
    Label13->setWordWrap(true);
    LblDetectedDev = Label(Frame3, "LblDetectedDev");
    LblDetectedDev->setWordWrap(true);
    LblDetectedDev->setTextFormat(Qt::PlainText);
    LblDetectedDev->setFrameShape(QFrame::StyledPanel);
    LblDetectedDev->setMinimumHeight(2 * LblDetectedDev->fontMetrics().lineSpacing() + 8);
    auto *button = new QHBoxLayout;
    button->addWidget(BtnReadKennung);
    button->addStretch(1);
    auto *page = new QVBoxLayout(Frame3);
    page->addLayout(button);
    page->addWidget(Label13);
    page->addWidget(LblDetectedDev);
    page->addStretch(1);

    connect(BtnReadKennung, &QPushButton::clicked, this, &FrmOptionen::BtnReadKennung_Click);
    return Frame3;
}

QWidget *FrmOptionen::buildEluPage()
{
    Frame8 = Page("Frame8");
    Label3 = Label(Frame8, "Label3");
    Label4 = Label(Frame8, "Label4");
    Label5 = Label(Frame8, "Label5");
    Label6 = Label(Frame8, "Label6");
    Label7 = Label(Frame8, "Label7");
    Label8 = Label(Frame8, "Label8");
    Label9 = Label(Frame8, "Label9", QStringLiteral("°"));
    Label10 = Label(Frame8, "Label10", QStringLiteral("°"));
    Label11 = Label(Frame8, "Label11", QStringLiteral("°"));
    Label12 = Label(Frame8, "Label12", QStringLiteral("°"));
    TxtAgg1Schwenk = TextBox(Frame8, "TxtAgg1Schwenk");
    TxtAgg1Neig = TextBox(Frame8, "TxtAgg1Neig");
    TxtAgg2Schwenk = TextBox(Frame8, "TxtAgg2Schwenk");
    TxtAgg2Neig = TextBox(Frame8, "TxtAgg2Neig");
    TxtAuftragNr = TextBox(Frame8, "TxtAuftragNr");
    TxtProfilNr = TextBox(Frame8, "TxtProfilNr");

    auto *grid = new QGridLayout;
    const std::pair<QLabel *, QLineEdit *> rows[] = {{Label3, TxtAgg1Schwenk}, {Label4, TxtAgg1Neig}, {Label5, TxtAgg2Schwenk},
                                                    {Label6, TxtAgg2Neig},    {Label7, TxtAuftragNr}, {Label8, TxtProfilNr}};
    QLabel *const degrees[] = {Label9, Label10, Label11, Label12};
    int row = 0;
    for (const auto &[label, box] : rows) {
        label->setWordWrap(true);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        if (row < 4)
            grid->addWidget(degrees[row], row, 2);
        ++row;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto *page = new QVBoxLayout(Frame8);
    page->addLayout(grid);
    page->addStretch(1);

    for (QLineEdit *angle : {TxtAgg1Schwenk, TxtAgg1Neig, TxtAgg2Schwenk, TxtAgg2Neig})
        angle->installEventFilter(this);
    return Frame8;
}

void FrmOptionen::applyTexts()
{
    const AppContext &ctx = m_ctx;
    setWindowTitle(Caption(ctx, 43, QStringLiteral("Optionen")));
    TabStrip1->setTabText(0, Caption(ctx, 21, QStringLiteral("Schnittstelle")));
    TabStrip1->setTabText(1, Caption(ctx, 22, QStringLiteral("Maßeinheiten")));
    TabStrip1->setTabText(2, Caption(ctx, 23, QStringLiteral("TAVO-Geräte")));
    TabStrip1->setTabText(3, Caption(ctx, 24, QStringLiteral("ELU Parameter")));
    Label1->setText(Caption(ctx, 25, QStringLiteral("Port")));
    Label2->setText(Caption(ctx, 26, QStringLiteral("Baudrate")));
    Frame5->setTitle(Caption(ctx, 28, QStringLiteral("Daten-Bits")));
    Frame4->setTitle(Caption(ctx, 27, QStringLiteral("Stop-Bits")));
    BtnTest->setText(Caption(ctx, 29, QStringLiteral("Verbindung testen")));
    BtnStd->setText(Caption(ctx, 30, QStringLiteral("Werkseinstellung")));
    // No entry of its own: it bears the name of its page, in the window's language.
    frmUnit->setTitle(Caption(ctx, 22, QStringLiteral("Maßeinheiten")));
    Option_MM->setText(Caption(ctx, 31, QStringLiteral("mm")));
    Option_M->setText(Caption(ctx, 72, QStringLiteral("m")));
    Option_INCH->setText(Caption(ctx, 32, QStringLiteral("ft / inch")));
    Frame6->setTitle(Caption(ctx, 33, QStringLiteral("Dezimalpunkt")));
    OptPunkt->setText(Caption(ctx, 34, QStringLiteral("Punkt (.)")));
    OptKomma->setText(Caption(ctx, 35, QStringLiteral("Komma (,)")));
    BtnReadKennung->setText(Caption(ctx, 16, QStringLiteral("Automatische Geräte-Identifizierung")));
    Label13->setText(Caption(ctx, 36, QStringLiteral("Das Speichermodul wurde beschireben von:")));
    Label3->setText(Caption(ctx, 37, QStringLiteral("Agg.1 schwenk")));
    Label4->setText(Caption(ctx, 38, QStringLiteral("Agg.1 neig")));
    Label5->setText(Caption(ctx, 39, QStringLiteral("Agg.2 schwenk")));
    Label6->setText(Caption(ctx, 40, QStringLiteral("Agg.2 neig")));
    Label7->setText(Caption(ctx, 41, QStringLiteral("Auftrag Nr.")));
    Label8->setText(Caption(ctx, 42, QStringLiteral("Profil Nr.")));
    BtnOK->setText(Caption(ctx, 14, QStringLiteral("OK")));
    BtnCancel->setText(Caption(ctx, 15, QStringLiteral("Abbrechen")));
    DeviceChooser->alignCaptionColumn(m_interfaceGrid, {Label1, Label2});
    Label1->setBuddy(ComboCOM_Port);
    Label2->setBuddy(ComboBaud);
    PrepareForKeyboardAndScreenReaders(*this);
}

void FrmOptionen::Load()
{
    AppContext &ctx = m_ctx;
    TabStrip1->setCurrentWidget(Frame2);

    for (QRadioButton *option : {Option_MM, Option_M, Option_INCH})
        option->setEnabled(true);
    switch (ctx.Unitsystem) {
    case 0: Option_MM->setChecked(true); break;
    case 1: Option_INCH->setChecked(true); break;
    case 2: Option_M->setChecked(true); break;
    default: ClearOptions({Option_MM, Option_M, Option_INCH}); break;
    }
    if (ctx.Dezimalpunkt != 0)
        OptKomma->setChecked(true);
    else
        OptPunkt->setChecked(true);

    if (ctx.ComPort == NoPort)
        setSerialControlsEnabled(false);

    m_BaudRate = ctx.BaudRate;
    m_DataBits = ctx.DataBits;
    m_ComPort = ctx.ComPort;
    m_StopBits = ctx.StopBits;

    // Loaded again when the start shows the kept dialog once more.
    ComboCOM_Port->clear();
    for (int i = 1; i < PortListSize; ++i) {
        const PortEntry &entry = ctx.PortList[static_cast<size_t>(i)];
        if (entry.usable == 1)
            ComboCOM_Port->addItem(QStringLiteral("COM%1").arg(i));
    }
    ComboCOM_Port->setCurrentIndex(-1);
    showPortDevice();

    if (ComboCOM_Port->count() == 0) {
        ctx.messages().show(ctx.Text(505), MsgButtons::Ok, MsgIcon::Critical);
        QTimer::singleShot(0, this, &FrmOptionen::noPortAtAll);
        return;
    }
    if (ctx.ComPort == NoPort)
        ctx.messages().show(ctx.Text(70), MsgButtons::Ok, MsgIcon::Information);

    const int port = ctx.ComPort == NoPort ? 0 : ComboCOM_Port->findText(ctx.ComPort, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ComboCOM_Port->setCurrentIndex(port);
    if (port >= 0)
        ComboCOM_Port_Click();

    if (ctx.StopBits == 2)
        OptStopBit2->setChecked(true);
    else
        OptStopBit1->setChecked(true);
    if (ctx.DataBits == 8)
        OptDataBit8->setChecked(true);
    else
        OptDataBit7->setChecked(true);

    int baud = -1;
    for (int i = 0; i < ComboBaud->count(); ++i) {
        if (ComboBaud->itemText(i).toInt() == ctx.BaudRate)
            baud = i;
    }
    ComboBaud->setCurrentIndex(baud);
    if (baud >= 0)
        ComboBaud_Click();

    TxtAgg1Schwenk->setText(AngleText(ctx.Agg1Schwenk));
    TxtAgg1Neig->setText(AngleText(ctx.Agg1Neig));
    TxtAgg2Schwenk->setText(AngleText(ctx.Agg2Schwenk));
    TxtAgg2Neig->setText(AngleText(ctx.Agg2Neig));
    TxtAuftragNr->setText(ctx.AuftragNr);
    TxtProfilNr->setText(ctx.ProfilNr);
    TabStrip1->setCurrentWidget(Frame2);
}

void FrmOptionen::setSerialControlsEnabled(bool enabled)
{
    for (QWidget *control : {static_cast<QWidget *>(BtnTest), static_cast<QWidget *>(BtnStd),
                             static_cast<QWidget *>(OptStopBit1), static_cast<QWidget *>(OptStopBit2),
                             static_cast<QWidget *>(OptDataBit7), static_cast<QWidget *>(OptDataBit8),
                             static_cast<QWidget *>(ComboBaud)})
        control->setEnabled(enabled);
}

void FrmOptionen::showDetectedDevice(const QString &text)
{
    LblDetectedDev->setText(DisplayText(text));
}

void FrmOptionen::ComboCOM_Port_Click()
{
    if (ComboCOM_Port->currentIndex() < 0)
        return;
    m_ctx.ComPort = ComboCOM_Port->currentText();
    if (!BtnTest->isEnabled())
        setSerialControlsEnabled(true);
    m_main.SetComParameters();
}

void FrmOptionen::ComboBaud_Click()
{
    if (m_ctx.ComPort == NoPort || ComboBaud->currentIndex() < 0)
        return;
    m_ctx.BaudRate = static_cast<qint16>(ComboBaud->currentText().toInt());
    m_main.SetComParameters();
}

void FrmOptionen::OptDataBit_Click(qint16 bits)
{
    m_ctx.DataBits = bits;
    m_main.SetComParameters();
}

void FrmOptionen::OptStopBit_Click(qint16 bits)
{
    m_ctx.StopBits = bits;
    m_main.SetComParameters();
}

void FrmOptionen::Unit_Click(qint16 unitsystem)
{
    if (m_ctx.Unitsystem == unitsystem)
        return;
    m_ctx.Unitsystem = unitsystem;
    m_main.RedisplayValues();
}

void FrmOptionen::Decimal_Click(qint16 dezimalpunkt)
{
    if (m_ctx.Dezimalpunkt == dezimalpunkt)
        return;
    m_ctx.Dezimalpunkt = dezimalpunkt;
    m_main.RedisplayValues();
}

void FrmOptionen::BtnStd_Click()
{
    m_ctx.BaudRate = 9600;
    m_ctx.DataBits = 8;
    m_ctx.StopBits = 1;
    ComboBaud->setCurrentIndex(ComboBaud->findText(QStringLiteral("9600")));
    OptStopBit1->setChecked(true);
    OptDataBit8->setChecked(true);
    if (ComboCOM_Port->count() > 0) {
        m_ctx.ComPort = ComboCOM_Port->itemText(0);
        ComboCOM_Port->setCurrentIndex(0);
        ComboCOM_Port_Click();
    }
    m_main.SetComParameters();
    m_ctx.messages().show(m_ctx.Text(69), MsgButtons::Ok, MsgIcon::Information);
}

void FrmOptionen::BtnTest_Click()
{
    m_main.transfer().BtnTest_Click();
}

void FrmOptionen::BtnReadKennung_Click()
{
    m_main.transfer().BtnReadKennung_Click();
}

void FrmOptionen::BtnOK_Click()
{
    if (!takeAngles())
        return;
    for (QLineEdit *box : {TxtAuftragNr, TxtProfilNr})
        box->setText(box->text().rightJustified(NumberFieldWidth, QLatin1Char(' ')));
    m_ctx.AuftragNr = TxtAuftragNr->text();
    m_ctx.ProfilNr = TxtProfilNr->text();
    m_ctx.Dezimalpunkt = OptPunkt->isChecked() ? 0 : 1;
    if (m_ctx.ComPort != NoPort) {
        m_main.EnableAll();
        m_main.SetComParameters();
        accept();
    } else {
        m_ctx.messages().show(m_ctx.Text(68));
    }
}

void FrmOptionen::reject()
{
    m_ctx.BaudRate = m_BaudRate;
    m_ctx.DataBits = m_DataBits;
    m_ctx.ComPort = m_ComPort;
    m_ctx.StopBits = m_StopBits;
    QDialog::reject();
    deleteLater();
}

bool FrmOptionen::checkAngleField(QLineEdit *field)
{
    if (std::fabs(LeadingNumber(field->text())) <= AngleLimit)
        return true;
    m_ctx.messages().show(m_ctx.Text(71), MsgButtons::Ok, MsgIcon::Critical);
    field->setFocus(Qt::OtherFocusReason);
    return false;
}

bool FrmOptionen::takeAngles()
{
    // Enter reaches OK without leaving the field, so OK checks as well; a text
    // that is no number is refused rather than read as some other value.
    const std::pair<QLineEdit *, double *> angles[] = {{TxtAgg1Schwenk, &m_ctx.Agg1Schwenk},
                                                       {TxtAgg1Neig, &m_ctx.Agg1Neig},
                                                       {TxtAgg2Schwenk, &m_ctx.Agg2Schwenk},
                                                       {TxtAgg2Neig, &m_ctx.Agg2Neig}};
    double values[std::size(angles)] = {};
    for (size_t i = 0; i < std::size(angles); ++i) {
        const std::optional<double> value = AngleValue(angles[i].first->text());
        if (!value || std::fabs(*value) > AngleLimit) {
            TabStrip1->setCurrentWidget(Frame8);
            m_ctx.messages().show(m_ctx.Text(71), MsgButtons::Ok, MsgIcon::Critical);
            angles[i].first->setFocus(Qt::OtherFocusReason);
            angles[i].first->selectAll();
            return false;
        }
        values[i] = *value;
    }
    for (size_t i = 0; i < std::size(angles); ++i)
        *angles[i].second = values[i];
    return true;
}

bool FrmOptionen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_checkingAngle) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another control leaves the field; another window
        // taking the focus (the message box too) does not.
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (field && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible()) {
            m_checkingAngle = true;
            checkAngleField(field);
            m_checkingAngle = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmOptionen::showPortDevice()
{
    DeviceChooser->setPortName(ComboCOM_Port->currentIndex() < 0 ? QString() : ComboCOM_Port->currentText());
}

void FrmOptionen::deviceAssigned(const QString &portName)
{
    if (portName == m_ctx.ComPort)
        m_main.SetComParameters();
}
