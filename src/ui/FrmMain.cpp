// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FrmMain.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "DataFiles.h"
#include "DeviceTable.h"
#include "FrmOptionen.h"
#include "FrmProfil.h"
#include "FrmStatistik.h"
#include "Language.h"
#include "PortSetup.h"
#include "Settings.h"
#include "Trace.h"
#include "ValueList.h"
#include "ValuePrint.h"
#include "WindowParts.h"
#include "frmOnline.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton *CommandButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(36);
    return button;
}

} // namespace

FrmMain::FrmMain(AppContext &ctx, AppWindows &windows)
    : m_ctx(ctx)
    , m_windows(windows)
    , m_transfer(ctx, MSComm1, *this)
{
    setObjectName(QStringLiteral("FrmMain"));
    buildMenus();
    buildControls();
    resize(820, 640);
    connect(&m_reconnector, &PortReconnector::waitingForDevice, this, [this](const QString &reason) {
        ShowPanelText(panel(3), m_ctx.Text(840).arg(m_ctx.ComPort), true);
        Trace(m_ctx, QStringLiteral("Sub frmMain.MSComm1: Gerät verloren, neuer Versuch jede Sekunde: ") + reason);
    });
    connect(&m_reconnector, &PortReconnector::waitAbandoned, this,
            [this] { ShowPanelText(panel(3), m_ctx.ComPort, false); });
    connect(&m_reconnector, &PortReconnector::reconnected, this, [this] {
        ShowPanelText(panel(3), m_ctx.ComPort, false);
        Trace(m_ctx, QStringLiteral("Sub frmMain.MSComm1: Gerät wieder da, %1 geöffnet").arg(MSComm1.device()));
    });
    // Queued, so the retries run while the message is read.
    connect(&m_transfer, &ModuleTransfer::transferInterrupted, this,
            [this] { m_ctx.messages().show(m_ctx.Text(843), MsgButtons::Ok, MsgIcon::Critical); }, Qt::QueuedConnection);
}

FrmMain::~FrmMain() = default;

void FrmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    MnFile = AddMenu(bar, "MnFile");
    mnRdData = AddAction(MnFile, "mnRdData");
    mnChkBat = AddAction(MnFile, "mnChkBat");
    mnDelRam = AddAction(MnFile, "mnDelRam");
    mnStrichModul = AddSeparator(MnFile, "mnStrichModul");
    mnSave = AddAction(MnFile, "mnSave");
    mnSave->setShortcut(QKeySequence::Save);
    mnprint = AddAction(MnFile, "mnprint");
    mnprint->setShortcut(QKeySequence::Print);
    Trennzeichen = AddSeparator(MnFile, "Trennzeichen");
    MnExit = AddAction(MnFile, "MnExit");
    MnExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    MnExtra = AddMenu(bar, "MnExtra");
    MnuOpt = AddAction(MnExtra, "MnuOpt");
    mnProfil = AddAction(MnExtra, "mnProfil");
    mnStatistik = AddAction(MnExtra, "mnStatistik");
    MnDaten = AddAction(MnExtra, "MnDaten");
    MnDaten->setVisible(false); // the data view has nothing to show
    nmuStrich1 = AddSeparator(MnExtra, "nmuStrich1");
    mnuModus = AddSubMenu(MnExtra, "mnuModus");
    mnuOffline = AddAction(mnuModus, "mnuOffline");
    mnuOnline = AddAction(mnuModus, "mnuOnline");

    mnInfo = AddMenu(bar, "mnInfo");
    mnInfo->setTitle(QStringLiteral("?"));
    mnabout = AddAction(mnInfo, "mnabout");
    mnHelp = AddAction(mnInfo, "mnHelp");
    mnHelp->setShortcut(QKeySequence::HelpContents);

    connect(mnRdData, &QAction::triggered, &m_transfer, &ModuleTransfer::BtnRdData_Click);
    connect(mnChkBat, &QAction::triggered, &m_transfer, &ModuleTransfer::BtnChkBat_Click);
    connect(mnDelRam, &QAction::triggered, &m_transfer, &ModuleTransfer::BtnDelRam_Click);
    connect(mnSave, &QAction::triggered, this, &FrmMain::mnSave_Click);
    connect(mnprint, &QAction::triggered, this, &FrmMain::mnprint_Click);
    connect(MnExit, &QAction::triggered, this, &FrmMain::MnExit_Click);
    connect(MnuOpt, &QAction::triggered, this, &FrmMain::MnuOpt_Click);
    connect(mnProfil, &QAction::triggered, this, &FrmMain::mnProfil_Click);
    connect(mnStatistik, &QAction::triggered, this, &FrmMain::mnStatistik_Click);
    connect(mnuOnline, &QAction::triggered, this, &FrmMain::mnuOnline_Click);
    connect(mnabout, &QAction::triggered, this, &FrmMain::mnabout_Click);
    connect(mnHelp, &QAction::triggered, this, &FrmMain::mnHelp_Click);
}

void FrmMain::buildControls()
{
    auto *tools = addToolBar(QString());
    tools->setObjectName(QStringLiteral("Toolbar1"));
    tools->setMovable(false);
    Toolbar1[0] = ToolButton(tools, "Toolbar1_0", "document-save", QStyle::SP_DialogSaveButton);
    Toolbar1[1] = ToolButton(tools, "Toolbar1_1", "preferences-system", QStyle::SP_FileDialogDetailedView);
    Toolbar1[3] = ToolButton(tools, "Toolbar1_3", "application-exit", QStyle::SP_DialogCloseButton);
    Toolbar1[4] = ToolButton(tools, "Toolbar1_4", "document-print", QStyle::SP_FileDialogContentsView);
    for (int index : {0, 1, 4, 3}) {
        tools->addWidget(Toolbar1[static_cast<size_t>(index)]);
        connect(Toolbar1[static_cast<size_t>(index)], &QToolButton::clicked, this, [this, index] { Toolbar1_Click(index); });
    }

    auto *central = new QWidget(this);
    Label1 = new QLabel(central);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(central);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = new QLabel(central);
    Label4->setObjectName(QStringLiteral("Label4"));
    List1 = new QListWidget(central);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(FixedPitchListFont());
    List1->setUniformItemSizes(true);
    for (QLabel *heading : {Label1, Label2, Label4})
        heading->setFont(FixedPitchListFont());

    BtnChkBat = CommandButton("BtnChkBat", central);
    BtnDelRam = CommandButton("BtnDelRam", central);
    BtnRdData = CommandButton("BtnRdData", central);
    cmdStopRead = CommandButton("cmdStopRead", central);
    cmdStopRead->setVisible(false);
    connect(BtnChkBat, &QPushButton::clicked, &m_transfer, &ModuleTransfer::BtnChkBat_Click);
    connect(BtnDelRam, &QPushButton::clicked, &m_transfer, &ModuleTransfer::BtnDelRam_Click);
    connect(BtnRdData, &QPushButton::clicked, &m_transfer, &ModuleTransfer::BtnRdData_Click);
    connect(cmdStopRead, &QPushButton::clicked, &m_transfer, &ModuleTransfer::cmdStopRead_Click);

    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1023);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    frmWarten = WaitFrame(central, lblWarten);

    auto *headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings->addSpacing(4);
    headings->addWidget(Label1);
    headings->addSpacing(24);
    headings->addWidget(Label2);
    headings->addSpacing(80);
    headings->addWidget(Label4, 1);
    auto *listColumn = new QVBoxLayout;
    listColumn->addLayout(headings);
    listColumn->addWidget(List1, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BtnRdData);
    buttons->addWidget(cmdStopRead);
    buttons->addSpacing(16);
    buttons->addWidget(BtnChkBat);
    buttons->addWidget(BtnDelRam);
    buttons->addStretch(1);

    auto *body = new QHBoxLayout;
    body->addLayout(listColumn, 1);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(central);
    layout->addWidget(frmWarten);
    layout->addLayout(body, 1);
    layout->addWidget(ProgressBar1);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_panels = new StatusPanels(statusBar(), 6, m_ctx);
}

QLabel *FrmMain::panel(int number) const
{
    return m_panels->panel(number);
}

void FrmMain::applyTexts()
{
    const AppContext &ctx = m_ctx;
    BtnChkBat->setText(ctx.Text(11));
    BtnDelRam->setText(ctx.Text(12));
    BtnRdData->setText(ctx.Text(13));
    cmdStopRead->setText(ctx.Text(79));
    Label1->setText(ctx.Text(17));
    Label2->setText(ctx.Text(18));
    Label4->setText(ctx.Text(20));
    MnFile->setTitle(ctx.Text(8));
    mnRdData->setText(ctx.Text(13));
    mnChkBat->setText(ctx.Text(11));
    mnDelRam->setText(ctx.Text(12));
    mnSave->setText(ctx.Text(44));
    mnprint->setText(ctx.Text(81));
    MnExit->setText(ctx.Text(45));
    MnExtra->setTitle(ctx.Text(9));
    MnuOpt->setText(ctx.Text(46));
    MnDaten->setText(ctx.Text(47));
    mnProfil->setText(ctx.Text(865));
    mnStatistik->setText(ctx.Text(814));
    if (m_profile)
        m_profile->applyTexts();
    if (m_statistics)
        m_statistics->applyTexts();
    mnInfo->setTitle(ctx.Text(10));
    mnabout->setText(ctx.Text(48));
    mnHelp->setText(ctx.Text(49));

    const int panelTips[] = {63, 64, 65, 66, 62};
    for (int number = 1; number <= 5; ++number)
        panel(number)->setToolTip(ctx.Text(panelTips[number - 1]));
    Toolbar1[0]->setToolTip(ctx.Text(44));
    Toolbar1[1]->setToolTip(ctx.Text(46));
    Toolbar1[3]->setToolTip(ctx.Text(45));
    Toolbar1[4]->setToolTip(ctx.Text(81));
    List1->setAccessibleName(Caption(ctx, 833, QStringLiteral("Messwerte")));
    ProgressBar1->setAccessibleName(Caption(ctx, 834, QStringLiteral("Fortschritt der Übertragung")));
    PrepareForKeyboardAndScreenReaders(*this);
    GiveButtonMnemonics({BtnRdData, cmdStopRead, BtnChkBat, BtnDelRam}, MnemonicLetters(menuBar()));
}

void FrmMain::FrmMainLaden()
{
    show();
    setPartsEnabled(false);
    lblWarten->setText(m_ctx.Text(78));
    frmWarten->setVisible(true);
    m_transfer.resetTraceCounter();
    m_ctx.Identification = 1;
    CentreOnScreen(*this);
    mnuOnline->setVisible(true);
    mnuOffline->setVisible(false);
    setWindowTitle(ApplicationCaption() + QStringLiteral("   ") + m_ctx.Text(501));
    m_transfer.global_Saved = true;
    applyTexts();
    FillTavoDeviceList(m_ctx);
    LoadSettings(m_ctx);
    m_transfer.global_transfer_status = 0;
    mnSave->setEnabled(true);
    m_ctx.CrLf = QStringLiteral("\r\n");
    m_transfer.global_adr_cnt = 0;
    ReadComPorts(m_ctx);
    decidePort();
    setPartsEnabled(true);
    frmWarten->setVisible(false);
    m_transfer.InitInterface();
}

void FrmMain::decidePort()
{
    if (m_ctx.ComPort == QLatin1String("COM0")) {
        m_windows.showSplash(this);
        DisableExSet();
        loadOptionsAfresh().exec();
    } else if (PortAvailable(m_ctx, m_ctx.ComPort)) {
        SetComParameters();
    } else {
        m_ctx.messages().show(m_ctx.Text(6));
        m_ctx.ComPort = QStringLiteral("COM0");
        DisableExSet();
        loadOptionsAfresh().exec();
    }
}

void FrmMain::setPartsEnabled(bool enabled)
{
    for (QWidget *part : {centralWidget(), static_cast<QWidget *>(menuBar()), static_cast<QWidget *>(statusBar())})
        part->setEnabled(enabled);
    for (QToolBar *tools : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        tools->setEnabled(enabled);
}

FrmOptionen *FrmMain::options() const
{
    return m_options.data();
}

FrmOptionen &FrmMain::loadOptions()
{
    if (m_options.isNull()) {
        m_options = new FrmOptionen(m_ctx, *this, this);
        connect(m_options, &FrmOptionen::noPortAtAll, this, [this] { m_windows.endProgram(); });
    }
    return *m_options;
}

FrmOptionen &FrmMain::loadOptionsAfresh()
{
    // A dialog kept from an earlier start shows the settings as read now, so
    // the port it shows is the port OK applies.
    const bool kept = !m_options.isNull();
    FrmOptionen &options = loadOptions();
    if (kept)
        options.Load();
    return options;
}

void FrmMain::SetComParameters()
{
    // An online window not built yet has no port open; it takes these
    // parameters when it is built.
    SerialPort notBuilt;
    SerialPort &online = m_windows.hasOnline() ? m_windows.online().MSComm1 : notBuilt;
    ::SetComParameters(m_ctx, {MSComm1, online}, [this](const QString &port) { panel(3)->setText(port); });
}

void FrmMain::RedisplayValues()
{
    if (List1->count() == 0 || List1->item(0)->text().isEmpty())
        return;
    List1->clear();
    List1->addItems(DisplayData(m_ctx, m_transfer.global_values));
}

void FrmMain::setModuleCommandsEnabled(bool enabled)
{
    for (QWidget *control : {static_cast<QWidget *>(BtnChkBat), static_cast<QWidget *>(BtnDelRam),
                             static_cast<QWidget *>(BtnRdData)})
        control->setEnabled(enabled);
    for (QAction *entry : {mnChkBat, mnDelRam, mnRdData})
        entry->setEnabled(enabled);
}

void FrmMain::EnableAll()
{
    setModuleCommandsEnabled(true);
    for (QMenu *menu : {MnFile, MnExtra, mnInfo})
        menu->menuAction()->setEnabled(true);
    for (QToolButton *button : Toolbar1) {
        if (button)
            button->setEnabled(true);
    }
    cmdStopRead->setVisible(false);
    panel(6)->clear();
}

void FrmMain::DisableAll()
{
    setModuleCommandsEnabled(false);
    for (QMenu *menu : {MnFile, MnExtra, mnInfo})
        menu->menuAction()->setEnabled(false);
    for (QToolButton *button : Toolbar1) {
        if (button)
            button->setEnabled(false);
    }
}

void FrmMain::DisableExSet()
{
    setModuleCommandsEnabled(false);
}

void FrmMain::setStopVisible(bool visible)
{
    cmdStopRead->setVisible(visible);
}

void FrmMain::setBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void FrmMain::setProgressRange(int minimum, int maximum)
{
    ProgressBar1->setRange(minimum, maximum);
}

void FrmMain::setProgress(int value)
{
    ProgressBar1->setValue(value);
}

void FrmMain::setStatusPanel(int number, const QString &text)
{
    if (QLabel *label = panel(number))
        label->setText(text);
}

void FrmMain::clearValueList()
{
    List1->clear();
}

void FrmMain::appendValueLines(const QStringList &lines)
{
    List1->addItems(lines);
}

void FrmMain::setSaveEnabled(bool enabled)
{
    mnSave->setEnabled(enabled);
}

void FrmMain::setDetectedDevice(const QString &text)
{
    if (!m_options.isNull())
        m_options->showDetectedDevice(text);
}

SaveResult FrmMain::saveValues()
{
    return SaveData(m_ctx, m_transfer.global_values, m_transfer.global_Saved);
}

bool FrmMain::holdsValues() const
{
    return List1->count() > 0;
}

void FrmMain::Toolbar1_Click(int index)
{
    switch (index) {
    case 0: mnSave_Click(); break;
    case 1: MnuOpt_Click(); break;
    case 3: MnExit_Click(); break;
    case 4: mnprint_Click(); break;
    default: break;
    }
}

void FrmMain::mnSave_Click()
{
    ReportSaveFailure(m_ctx, saveValues());
}

void FrmMain::mnprint_Click()
{
    PrintPage page;
    for (int row = 0; row < List1->count(); ++row)
        page.lines.append(List1->item(row)->text());
    page.lastValueIndex = m_ctx.LastValueIndex;
    const TavoDevice *device = SelectedDevice(m_ctx);
    page.listStartsAtRecordZero = device && device->DevID == 0;
    page.title = m_ctx.Text(80);
    page.deviceName = panel(4)->text();
    page.heading1 = Label1->text();
    page.heading2 = Label2->text();
    page.heading4 = Label4->text();
    page.date = m_ctx.clock().now().date();
    page.dateText = ShortDateText(LanguageLocale(m_ctx), page.date);
    page.pageNumberText = Caption(m_ctx, 930, QStringLiteral("Seite %1"));
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PrintValues(m_ctx, *m_printer, page);
}

void FrmMain::MnExit_Click()
{
    EndProgram();
}

bool FrmMain::EndProgram()
{
    // The online window, hidden after a mode switch, may hold values too.
    const bool mayEnd = OfferUnsavedValues() && m_windows.otherWindowLetsGo(*this);
    SaveSettings(m_ctx);
    if (!mayEnd)
        return false;
    m_windows.endProgram();
    return true;
}

bool FrmMain::OfferUnsavedValues(int textIndex)
{
    // An empty list (a read that got no answer) is nothing to save.
    if (m_transfer.global_Saved || !holdsValues())
        return true;
    switch (AskAboutUnsavedValues(m_ctx, textIndex)) {
    case UnsavedValuesChoice::Cancel:
        return false;
    case UnsavedValuesChoice::Save:
        if (const SaveResult saved = saveValues(); !saved) {
            ReportSaveFailure(m_ctx, saved);
            return false;
        }
        return true;
    case UnsavedValuesChoice::Discard:
        break;
    }
    return true;
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    if (m_windows.programEnded()) {
        event->accept();
        return;
    }
    // Values the user wanted saved and that could not be stay on screen.
    if (EndProgram())
        event->accept();
    else
        event->ignore();
}

FrmProfil *FrmMain::profile() const
{
    return m_profile;
}

void FrmMain::mnProfil_Click()
{
    const bool first = !m_profile;
    if (first)
        m_profile = new FrmProfil(m_ctx, *List1->model(), this);
    m_profile->applyTexts();
    if (first)
        CentreOnScreen(*m_profile);
    m_profile->show();
    m_profile->raise();
    m_profile->activateWindow();
}

FrmStatistik *FrmMain::statistics() const
{
    return m_statistics;
}

void FrmMain::mnStatistik_Click()
{
    const bool first = !m_statistics;
    if (first)
        m_statistics = new FrmStatistik(m_ctx, *List1->model(), [this] { return panel(4)->text(); }, this);
    m_statistics->applyTexts();
    if (first)
        CentreOnScreen(*m_statistics);
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
}

void FrmMain::MnuOpt_Click()
{
    FrmOptionen &options = loadOptions();
    options.show();
    options.raise();
    options.activateWindow();
    options.BtnTest->setVisible(true);
    options.BtnStd->setVisible(true);
}

void FrmMain::mnuOnline_Click()
{
    MSComm1.close(); // also ends a wait for a lost device
    hide();
    frmOnline &online = m_windows.online();
    online.show();
    online.frmOnlineLaden();
}

void FrmMain::mnabout_Click()
{
    m_windows.showSplash(this);
}

void FrmMain::mnHelp_Click()
{
    OpenHelp(m_ctx);
}
