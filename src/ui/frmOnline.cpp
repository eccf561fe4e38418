#include "frmOnline.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "ControlPanelLogic.h"
#include "DisplayTextFit.h"
#include "FrmMain.h"
#include "FrmOptionenOnline.h"
#include "KeystrokeOutput.h"
#include "ListCsv.h"
#include "MeasurementList.h"
#include "OnlineTrend.h"
#include "OnlineReconnect.h"
#include "OnlinePublishing.h"
#include "PaddedHeading.h"
#include "PortSetup.h"
#include "ProductArt.h"
#include "ScreenPlacement.h"
#include "Settings.h"
#include "TelegramReceiver.h"
#include "Waits.h"
#include "WindowParts.h"
#include "frmAnzeigeBig.h"

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include "XTestKeystrokeBackend.h"
#endif

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Status and value colours: VB colour 65280 and 255.
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);

// How long the unload waits for unsent output before it asks.
constexpr int UnsentOutputPatienceSeconds = 10;

// A text in a display colour on black, so the pure red and green read well.
void SetDisplayColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void SetDisplayBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Base, Qt::black);
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

// Two buttons of a pair (start and stop) side by side, equally wide.
QHBoxLayout *EqualButtons(QPushButton *first, QPushButton *second)
{
    auto *row = new QHBoxLayout;
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return row;
}

// The desktop's keystroke facility; none where the platform offers none.
std::unique_ptr<KeystrokeBackend> DesktopKeystrokeBackend()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return std::make_unique<XTestKeystrokeBackend>();
#else
    return nullptr;
#endif
}

} // namespace

// The online window as the options dialog sees it.
class OnlineWindowHost final : public OnlineOptionsHost
{
public:
    OnlineWindowHost(frmOnline &window, AppWindows &windows)
        : m_window(window), m_windows(windows)
    {
    }
    QString currentPortSettings() const override { return m_window.MSComm1.Settings; }
    void showDeviceControlPanel(bool deviceControl) override { m_window.showDeviceControlPanel(deviceControl); }
    void applyOnlinePort() override { m_window.SetComParametersOnline(); }
    void endProgram() override { m_windows.endProgram(); }

private:
    frmOnline &m_window;
    AppWindows &m_windows;
};

frmOnline::frmOnline(AppContext &ctx, AppWindows &windows)
    : m_ctx(ctx)
    , m_windows(windows)
    , m_list(new MeasurementList(this))
    , m_receiver(std::make_unique<TelegramReceiver>(ctx, *this))
    , m_controls(std::make_unique<ControlPanelLogic>(ctx, *this, *m_receiver))
{
    setObjectName(QStringLiteral("frmOnline"));
    buildMenus();
    buildControls();
    connectControls();
    resize(1000, 660);
    m_publishing = new OnlinePublishing(m_ctx, this);
    connect(m_publishing, &OnlinePublishing::statusChanged, this, &frmOnline::showPublishingStatus);
    m_controls->log.setListener(
        [this](MonitoringEvent event, const QString &text) { m_publishing->monitoringEvent(event, text); });
    m_reconnect = std::make_unique<OnlineReconnect>(
        m_ctx, MSComm1, *m_receiver, *m_controls, [this](const QString &text, const QString &tip) {
            ShowPanelText(panel(3), text, !tip.isEmpty());
            panel(3)->setToolTip(tip.isEmpty() ? m_ctx.Text(65) : tip);
        });
}

frmOnline::~frmOnline()
{
    delete m_bigDisplay.data();
}

void frmOnline::buildMenus()
{
    QMenuBar *bar = menuBar();
    mnuFile = AddMenu(bar, "mnuFile");
    mnSave = AddAction(mnuFile, "mnSave");
    mnSave->setShortcut(QKeySequence::Save);
    Bar2 = AddSeparator(mnuFile, "Bar2");
    mnuFileExit = AddAction(mnuFile, "mnuFileExit");
    mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    mnuExtras = AddMenu(bar, "mnuExtras");
    mnuSettings = AddAction(mnuExtras, "mnuSettings");
    mnuSend = AddAction(mnuExtras, "mnuSend");
    mnuSend->setCheckable(true);
    mnuStrich2 = AddSeparator(mnuExtras, "mnuStrich2");
    mnuModus = AddSubMenu(mnuExtras, "mnuModus");
    mnuOffline = AddAction(mnuModus, "mnuOffline");
    mnuOnline = AddAction(mnuModus, "mnuOnline");

    mnInfo = AddMenu(bar, "mnInfo");
    mnabout = AddAction(mnInfo, "mnabout");
    mnHelp = AddAction(mnInfo, "mnHelp");
    mnHelp->setShortcut(QKeySequence::HelpContents);
}

void frmOnline::buildControls()
{
    auto *tools = addToolBar(QString());
    tools->setObjectName(QStringLiteral("Toolbar1"));
    tools->setMovable(false);
    Toolbar1[0] = ToolButton(tools, "Toolbar1_0", "document-save", QStyle::SP_DialogSaveButton);
    Toolbar1[1] = ToolButton(tools, "Toolbar1_1", "preferences-system", QStyle::SP_FileDialogDetailedView);
    Toolbar1[2] = ToolButton(tools, "Toolbar1_2", "zoom-in", QStyle::SP_TitleBarMaxButton);
    Toolbar1[3] = ToolButton(tools, "Toolbar1_3", "application-exit", QStyle::SP_DialogCloseButton);
    for (QToolButton *button : Toolbar1)
        tools->addWidget(button);

    auto *central = new QWidget(this);
    frmWarten = WaitFrame(central, lblWarten);
    frmWarten->setAutoFillBackground(true); // it lies over the list

    txtAnzeige = Named(new QLineEdit(central), QStringLiteral("txtAnzeige"));
    txtAnzeige->setReadOnly(true);
    txtAnzeige->setAlignment(Qt::AlignCenter);
    QFont valueFont(QStringLiteral("Liberation Mono"));
    valueFont.setStyleHint(QFont::Monospace);
    valueFont.setPixelSize(40);
    valueFont.setBold(true);
    txtAnzeige->setFont(valueFont);
    txtAnzeige->setMinimumHeight(64);
    SetDisplayBackground(txtAnzeige);
    SetDisplayColour(txtAnzeige, Green);

    // Column heads over the list: position, value, measuring date, clock time.
    auto *heads = new QHBoxLayout;
    heads->setSpacing(0);
    for (int index = 0; index <= 3; ++index) {
        lblOnline[size_t(index)] = Named(new QLabel(central), ElementName("lblOnline", index));
        heads->addWidget(lblOnline[size_t(index)], index == 3 ? 1 : 0);
    }

    lstMesswerte = new MeasurementListView(central);
    lstMesswerte->setObjectName(QStringLiteral("lstMesswerte"));
    lstMesswerte->setModel(m_list);
    lstMesswerte->setFont(FixedPitchListFont());
    lstMesswerte->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMesswerte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    heads->setContentsMargins(lstMesswerte->frameWidth() + 3, 0, 0, 0);
    alignHeads(QStringLiteral("00000 +0000.00 mm 2000-01-01 00:00:00"));

    cmdDelAkt = Named(new QPushButton(central), QStringLiteral("cmdDelAkt"));
    cmdDelAll = Named(new QPushButton(central), QStringLiteral("cmdDelAll"));
    auto *deleteRow = new QHBoxLayout;
    deleteRow->addWidget(cmdDelAkt);
    deleteRow->addWidget(cmdDelAll);
    deleteRow->addStretch(1);

    // The waiting frame lies over the list, so showing it moves nothing.
    auto *listArea = new QGridLayout;
    listArea->addWidget(lstMesswerte, 0, 0);
    listArea->addWidget(frmWarten, 0, 0, Qt::AlignCenter);
    auto *left = new QVBoxLayout;
    left->addWidget(txtAnzeige);
    left->addLayout(heads);
    left->addLayout(listArea, 1);
    left->addLayout(deleteRow);

    frmControl[0] = Named(new QGroupBox(central), QStringLiteral("frmControl_0"));
    frmControl[1] = Named(new QGroupBox(central), QStringLiteral("frmControl_1"));
    auto *productLayout = new QVBoxLayout(frmControl[0]);
    productLayout->addWidget(buildProductPanel());
    auto *deviceLayout = new QVBoxLayout(frmControl[1]);
    deviceLayout->setContentsMargins(4, 4, 4, 4);
    deviceLayout->addWidget(buildDevicePanel());
    frmControl[1]->setVisible(false);

    auto *panels = new QWidget(central);
    auto *right = new QVBoxLayout(panels);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(frmControl[0]);
    right->addWidget(frmControl[1]);

    // The trend plot on a tab beside the panels, so the list stays in view.
    m_trend = new OnlineTrend(m_ctx, *m_list, m_controls->monitor, this);
    mnuExtras->insertAction(mnuStrich2, m_trend->menuAction());
    tools->insertWidget(tools->actions().at(3), m_trend->toolButton());
    auto *layout = new QHBoxLayout(central);
    layout->addLayout(left, 3);
    layout->addWidget(m_trend->besidePanels(panels), 4);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_panels = new StatusPanels(statusBar(), 5, m_ctx);
    m_mqttPanel = m_panels->addPermanent(QStringLiteral("StatusBar1_Mqtt"));

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(250);
    TimerWakup = new QTimer(this);
    TimerWakup->setObjectName(QStringLiteral("TimerWakup"));
    TimerWakup->setInterval(60000);
    TimerReset = new QTimer(this);
    TimerReset->setObjectName(QStringLiteral("TimerReset"));
    TimerReset->setInterval(2500);
}

QWidget *frmOnline::buildProductPanel()
{
    auto *panel = new QWidget(frmControl[0]);
    Image1[0] = Named(new QLabel(panel), QStringLiteral("Image1_0"));
    Image1[0]->setPixmap(ProductPicture(160));
    Image1[0]->setAlignment(Qt::AlignCenter);
    Image1[1] = Named(new QLabel(panel), QStringLiteral("Image1_1"));
    Image1[1]->setPixmap(OnlineModePicture(96));
    Image1[1]->setAlignment(Qt::AlignCenter);
    Label1 = Named(new QLabel(panel), QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont title = Label1->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    Label1->setFont(title);
    lblTrademark = Named(new QLabel(panel), QStringLiteral("lblTrademark"));
    auto *nameRow = new QHBoxLayout;
    nameRow->addStretch(1);
    nameRow->addWidget(Label1);
    nameRow->addWidget(lblTrademark, 0, Qt::AlignTop);
    nameRow->addStretch(1);
    auto *layout = new QVBoxLayout(panel);
    layout->addStretch(1);
    layout->addWidget(Image1[0]);
    layout->addLayout(nameRow);
    layout->addWidget(Image1[1]);
    layout->addStretch(1);
    return panel;
}

QWidget *frmOnline::buildDevicePanel()
{
    auto *panel = new QWidget(frmControl[1]);
    for (int index : {4, 5, 9})
        lblOnline[size_t(index)] = Named(new QLabel(panel), ElementName("lblOnline", index));
    QFont title = lblOnline[4]->font();
    title.setBold(true);
    lblOnline[4]->setFont(title);
    // Room for the two lines of the longest status (a text and its time
    // stamp), fixed, so no status makes the window grow.
    lblOnline[9]->setWordWrap(true);
    lblOnline[9]->setFixedHeight(2 * lblOnline[9]->fontMetrics().lineSpacing() + 8);
    lblOnline[9]->setMargin(2);
    SetDisplayBackground(lblOnline[9]);
    SetDisplayColour(lblOnline[9], Green);

    frmLumoButtons = Named(new QGroupBox(panel), QStringLiteral("frmLumoButtons"));
    auto *buttons = new QGridLayout(frmLumoButtons);
    buttons->setContentsMargins(4, 4, 4, 4);
    for (int index = 0; index < int(cmdControl.size()); ++index)
        cmdControl[size_t(index)] = Named(new QPushButton(panel), ElementName("cmdControl", index));
    // Pairs side by side: the toggles and their counterparts, ON beside OFF.
    const int grid[5][2] = {{0, 1}, {2, 5}, {3, 6}, {10, 4}, {9, -1}};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 2; ++column) {
            if (const int index = grid[row][column]; index >= 0) {
                cmdControl[size_t(index)]->setParent(frmLumoButtons);
                buttons->addWidget(cmdControl[size_t(index)], row, column);
            }
        }
    }
    cmdControl[2]->setEnabled(false);
    cmdControl[6]->setEnabled(false);
    cmdControl[8]->setEnabled(false);
    cmdControl[12]->setEnabled(false);

    OptionLumo[0] = new QRadioButton(panel);
    OptionLumo[0]->setObjectName(QStringLiteral("OptionLumo_0"));
    OptionLumo[1] = new QRadioButton(panel);
    OptionLumo[1]->setObjectName(QStringLiteral("OptionLumo_1"));
    OptionLumo[0]->setChecked(true);
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(OptionLumo[0]);
    switchRow->addWidget(OptionLumo[1]);
    switchRow->addStretch(1);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblOnline[4]);
    layout->addWidget(lblOnline[5]);
    layout->addWidget(frmLumoButtons);
    layout->addLayout(switchRow);
    // Series and monitoring share one place as large as the larger of them,
    // so switching between them leaves the window's size alone.
    m_panelStack = new QStackedWidget(panel);
    m_panelStack->addWidget(buildSeriesPanel());
    m_panelStack->addWidget(buildMonitoringPanel());
    layout->addWidget(m_panelStack);
    layout->addWidget(lblOnline[9]);
    layout->addStretch(1);
    return panel;
}

QWidget *frmOnline::buildSeriesPanel()
{
    frmLumoMessreihe = Named(new QGroupBox(frmControl[1]), QStringLiteral("frmLumoMessreihe"));
    for (int index : {6, 7, 8})
        lblOnline[size_t(index)] = Named(new QLabel(frmLumoMessreihe), ElementName("lblOnline", index));
    txtLumoIntervall = Named(new QLineEdit(frmLumoMessreihe), QStringLiteral("txtLumoIntervall"));
    txtLumoIntervall->setText(QStringLiteral("10"));
    txtLumoIntervall->setMaximumWidth(80);
    cmdControl[7]->setParent(frmLumoMessreihe);
    cmdControl[8]->setParent(frmLumoMessreihe);
    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(lblOnline[7]);
    intervalRow->addWidget(txtLumoIntervall);
    intervalRow->addWidget(lblOnline[8]);
    intervalRow->addStretch(1);
    auto *layout = new QVBoxLayout(frmLumoMessreihe);
    layout->addWidget(lblOnline[6]);
    layout->addLayout(intervalRow);
    layout->addLayout(EqualButtons(cmdControl[7], cmdControl[8]));
    layout->addStretch(1);
    return frmLumoMessreihe;
}

QWidget *frmOnline::buildMonitoringPanel()
{
    frmLumoUeberwachung = Named(new QGroupBox(frmControl[1]), QStringLiteral("frmLumoUeberwachung"));
    frmLumoUeberwachung2 = new QFrame(frmLumoUeberwachung);
    frmLumoUeberwachung2->setObjectName(QStringLiteral("frmLumoUeberwachung2"));
    QWidget *inputs = frmLumoUeberwachung2;
    for (int index = 10; index <= 22; ++index)
        lblOnline[size_t(index)] = Named(new QLabel(index == 12 ? frmLumoUeberwachung : inputs), ElementName("lblOnline", index));
    for (int index = 0; index < 5; ++index) {
        txtLumoGrenze[size_t(index)] = Named(new QLineEdit(inputs), ElementName("txtLumoGrenze", index));
        txtLumoGrenze[size_t(index)]->setMaximumWidth(80);
        txtLumoAktion[size_t(index)] = Named(new QLineEdit(inputs), ElementName("txtLumoAktion", index));
    }
    for (int index = 0; index < 6; ++index)
        cmdActionTest[size_t(index)] = Named(new QPushButton(inputs), ElementName("cmdActionTest", index));
    txtLogfile = Named(new QLineEdit(inputs), QStringLiteral("txtLogfile"));
    txtLogfile->setText(QStringLiteral("Monitoring.csv"));
    QFont title = lblOnline[12]->font();
    title.setBold(true);
    lblOnline[12]->setFont(title);

    // Each part of a heading stands over the field it names; "(mm)" follows
    // a limit; a label that reads on into its field stands left of it.
    for (int index : {10, 13, 15, 20})
        m_headTails[size_t(index)] = Named(new QLabel(inputs), ElementName("lblOnline", index) + QStringLiteral("_tail"));
    auto *grid = new QGridLayout(inputs);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    int row = 0;
    auto limitWithAction = [&](int heading, int limit, int unit, int action) {
        grid->addWidget(lblOnline[size_t(heading)], row, 0, 1, 2);
        grid->addWidget(m_headTails[size_t(heading)], row++, 2, 1, 3);
        grid->addWidget(txtLumoGrenze[size_t(limit)], row, 0);
        grid->addWidget(lblOnline[size_t(unit)], row, 1);
        grid->addWidget(txtLumoAktion[size_t(action)], row, 2, 1, 2);
        grid->addWidget(cmdActionTest[size_t(action)], row++, 4);
    };
    limitWithAction(10, 0, 11, 0);
    limitWithAction(13, 1, 14, 1);
    grid->addWidget(lblOnline[15], row, 0, 1, 2);
    grid->addWidget(m_headTails[15], row++, 2, 1, 3);
    grid->addWidget(txtLumoGrenze[2], row, 0);
    grid->addWidget(lblOnline[16], row, 1);
    auto *lowerTolerance = new QHBoxLayout;
    lowerTolerance->setSpacing(6);
    lowerTolerance->addWidget(txtLumoGrenze[3]);
    lowerTolerance->addWidget(lblOnline[17]);
    lowerTolerance->addStretch(1);
    grid->addLayout(lowerTolerance, row++, 2, 1, 3);
    auto *faultRow = new QHBoxLayout;
    faultRow->setSpacing(6);
    faultRow->addWidget(lblOnline[18]);
    faultRow->addWidget(txtLumoGrenze[4]);
    faultRow->addWidget(lblOnline[22]);
    faultRow->addStretch(1);
    grid->addLayout(faultRow, row++, 0, 1, 5);
    grid->addWidget(lblOnline[19], row++, 0, 1, 5);
    grid->addWidget(txtLumoAktion[2], row, 0, 1, 4);
    grid->addWidget(cmdActionTest[2], row++, 4);
    grid->addWidget(lblOnline[20], row, 0, 1, 3);
    grid->addWidget(m_headTails[20], row++, 3, 1, 2);
    grid->addWidget(txtLumoAktion[3], row, 0, 1, 2);
    grid->addWidget(cmdActionTest[3], row, 2);
    grid->addWidget(txtLumoAktion[4], row, 3);
    grid->addWidget(cmdActionTest[4], row++, 4);
    auto *logRow = new QHBoxLayout;
    logRow->setSpacing(6);
    logRow->addWidget(lblOnline[21]);
    logRow->addWidget(txtLogfile, 1);
    logRow->addWidget(cmdActionTest[5]);
    grid->addLayout(logRow, row++, 0, 1, 5);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    cmdControl[11]->setParent(frmLumoUeberwachung);
    cmdControl[12]->setParent(frmLumoUeberwachung);
    auto *layout = new QVBoxLayout(frmLumoUeberwachung);
    layout->addWidget(lblOnline[12]);
    layout->addWidget(frmLumoUeberwachung2);
    layout->addLayout(EqualButtons(cmdControl[11], cmdControl[12]));
    layout->addStretch(1);
    return frmLumoUeberwachung;
}

void frmOnline::connectControls()
{
    connect(mnSave, &QAction::triggered, this, &frmOnline::mnSave_Click);
    connect(mnuFileExit, &QAction::triggered, this, &frmOnline::mnuFileExit_Click);
    connect(mnuSettings, &QAction::triggered, this, &frmOnline::mnuSettings_Click);
    // The menu checks itself on a click; the handler decides the mark.
    connect(mnuSend, &QAction::triggered, this, [this](bool checked) {
        mnuSend->setChecked(!checked);
        mnuSend_Click();
    });
    connect(mnuOffline, &QAction::triggered, this, &frmOnline::mnuOffline_Click);
    connect(mnabout, &QAction::triggered, this, &frmOnline::mnabout_Click);
    connect(mnHelp, &QAction::triggered, this, &frmOnline::mnHelp_Click);
    for (int index = 0; index < int(Toolbar1.size()); ++index)
        connect(Toolbar1[size_t(index)], &QToolButton::clicked, this, [this, index] { Toolbar1_Click(index); });
    for (int index = 0; index < int(cmdControl.size()); ++index)
        connect(cmdControl[size_t(index)], &QPushButton::clicked, this, [this, index] { cmdControl_Click(index); });
    for (int index = 0; index < int(cmdActionTest.size()); ++index)
        connect(cmdActionTest[size_t(index)], &QPushButton::clicked, this, [this, index] { cmdActionTest_Click(index); });
    for (int index = 0; index < int(OptionLumo.size()); ++index) {
        connect(OptionLumo[size_t(index)], &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                OptionLumo_Click(index);
        });
    }
    connect(cmdDelAkt, &QPushButton::clicked, this, &frmOnline::cmdDelAkt_Click);
    connect(cmdDelAll, &QPushButton::clicked, this, &frmOnline::cmdDelAll_Click);
    connect(Timer2, &QTimer::timeout, this, &frmOnline::Timer2_Timer);
    connect(TimerWakup, &QTimer::timeout, this, &frmOnline::TimerWakup_Timer);
    connect(TimerReset, &QTimer::timeout, this, &frmOnline::TimerReset_Timer);
}

QLabel *frmOnline::panel(int number) const
{
    return m_panels->panel(number);
}

void frmOnline::applyTexts()
{
    const AppContext &ctx = m_ctx;
    mnuFile->setTitle(ctx.Text(601));
    mnSave->setText(ctx.Text(609));
    mnuFileExit->setText(ctx.Text(610));
    mnuExtras->setTitle(ctx.Text(602));
    mnuSend->setText(ctx.Text(676));
    mnuSettings->setText(ctx.Text(611));
    mnuModus->setTitle(ctx.Text(504));
    mnuOffline->setText(ctx.Text(501));
    mnuOnline->setText(ctx.Text(502));
    mnInfo->setTitle(ctx.Text(612));
    mnabout->setText(ctx.Text(613));
    mnHelp->setText(ctx.Text(614));
    lblWarten->setText(ctx.Text(615));
    const int labelTexts[] = {607, 608, 626, 627, 628, 630, 640, 641, 642};
    for (int index = 0; index <= 8; ++index)
        lblOnline[size_t(index)]->setText(ctx.Text(labelTexts[index]));
    lblOnline[9]->clear();
    lblOnline[12]->setText(ctx.Text(649));
    const int lowerTexts[] = {656, 655, 658, 659, 657};
    for (int index = 18; index <= 22; ++index)
        lblOnline[size_t(index)]->setText(ctx.Text(lowerTexts[index - 18]));
    for (const auto &[index, text] : {std::pair{10, 652}, {13, 653}, {15, 654}, {20, 658}}) {
        const QStringList parts = HeadingParts(ctx.Text(text));
        lblOnline[size_t(index)]->setText(parts.first());
        m_headTails[size_t(index)]->setText(parts.mid(1).join(QLatin1Char(' ')));
    }
    for (int index : {11, 14, 16, 17})
        lblOnline[size_t(index)]->setText(QStringLiteral("(mm)"));
    cmdDelAkt->setText(ctx.Text(616));
    cmdDelAll->setText(ctx.Text(617));
    const int controlTexts[] = {629, 631, 633, 635, 632, 634, 636, 638, 639, 637, 647, 650, 651};
    for (int index = 0; index < int(cmdControl.size()); ++index)
        cmdControl[size_t(index)]->setText(ctx.Text(controlTexts[index]));
    for (int index = 0; index < 5; ++index)
        cmdActionTest[size_t(index)]->setText(ctx.Text(662));
    cmdActionTest[5]->setText(ctx.Text(665));
    OptionLumo[0]->setText(ctx.Text(640));
    OptionLumo[1]->setText(ctx.Text(649));
    const int panelTips[] = {63, 64, 65, 66, 62};
    for (int number = 1; number <= 5; ++number)
        panel(number)->setToolTip(ctx.Text(panelTips[number - 1]));
    const int toolTips[] = {609, 611, 620, 610};
    for (size_t index = 0; index < Toolbar1.size(); ++index)
        Toolbar1[index]->setToolTip(ctx.Text(toolTips[index]));
    m_trend->applyTexts();
    Label1->setText(m_ctx.AppName);
    alignHeads(m_headsLine); // the head texts changed
    lblTrademark->setText(QString(QChar(174)));
    PrepareForKeyboardAndScreenReaders(*this);
}

// The monitoring inputs are settings; the text boxes hold them while the window runs.
void frmOnline::loadPanelInputs()
{
    for (int index = 0; index < 5; ++index) {
        txtLumoGrenze[size_t(index)]->setText(m_ctx.OnlineLimits[size_t(index)]);
        txtLumoAktion[size_t(index)]->setText(m_ctx.OnlineActions[size_t(index)]);
    }
    txtLogfile->setText(m_ctx.OnlineLogfile);
}

void frmOnline::storePanelInputs()
{
    for (int index = 0; index < 5; ++index) {
        m_ctx.OnlineLimits[size_t(index)] = txtLumoGrenze[size_t(index)]->text();
        m_ctx.OnlineActions[size_t(index)] = txtLumoAktion[size_t(index)]->text();
    }
    m_ctx.OnlineLogfile = txtLogfile->text();
}

void frmOnline::frmOnlineLaden()
{
    // Values not yet saved survive a trip to the offline mode. The numbering
    // goes on either way: only "Delete all" starts it again.
    if (m_receiver->ListSaved)
        m_list->clear();
    setWindowTitle(ApplicationCaption() + QStringLiteral("   ") + m_ctx.Text(502));
    FitIntoScreen();
    CentreOnScreen(*this);
    mnuOnline->setVisible(false);
    mnuOffline->setVisible(true);
    frmControl[0]->setVisible(true);
    frmControl[1]->setVisible(false);
    applyTexts();
    txtAnzeige->clear();
    if (m_bigDisplay)
        m_bigDisplay->showValue(QString());
    setEnabled(false);
    showWaitFrame(true);
    LoadSettings(m_ctx);
    loadPanelInputs();
    ReadComPorts(m_ctx);
    if (m_ctx.OnlinePort == QLatin1String("COM0")) {
        m_windows.showSplash(this);
        mnuSettings_Click();
    } else {
        SetComParametersOnline();
    }
    if (m_ctx.OnlineProtocol == QLatin1String("Protokoll_2")) {
        showDeviceControlPanel(true);
        if (!options() || !options()->isVisible())
            cmdControl_Click(1);
    }
    setEnabled(true);
    showWaitFrame(false);
    setCounterPanel(QString::number(m_receiver->MeasurementCounter));
    m_receiver->ListSaved = !m_list->count();
    Timer2->start();
}

// A small screen gets a smaller window, never one that reaches off it.
void frmOnline::FitIntoScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins edges(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
    const QRect fitted = FitFrameInto(frame.size(), screen->availableGeometry());
    if (fitted.size() != frame.size())
        resize(fitted.size().shrunkBy(edges));
}

void frmOnline::showWaitFrame(bool show)
{
    frmWarten->setVisible(show);
    if (show) {
        frmWarten->raise();
        centralWidget()->layout()->activate();
    }
}

void frmOnline::SetComParametersOnline()
{
    // An offline window not built yet has no port open.
    SerialPort notBuilt;
    SerialPort &offline = m_windows.hasOffline() ? m_windows.offline().MSComm1 : notBuilt;
    ::SetComParametersOnline(m_ctx, {offline, MSComm1}, [this](const QString &port, const QString &device) {
        panel(3)->setText(port);
        panel(4)->setText(device);
    });
    m_publishing->apply();
}

void frmOnline::showPublishingStatus()
{
    const OnlinePublishing::Status status = m_publishing->status();
    m_mqttPanel->setVisible(status.shown);
    m_mqttPanel->setText(status.text);
    m_mqttPanel->setToolTip(status.toolTip);
    m_mqttPanel->setAccessibleDescription(status.toolTip);
    ShowPanelText(m_mqttPanel, status.text, status.alarm);
}

void frmOnline::showDeviceControlPanel(bool deviceControl)
{
    frmControl[0]->setVisible(!deviceControl);
    frmControl[1]->setVisible(deviceControl);
}

frmAnzeigeBig &frmOnline::bigDisplay()
{
    if (!m_bigDisplay) {
        m_bigDisplay = new frmAnzeigeBig;
        m_bigDisplay->setWindowTitle(m_ctx.Text(618));
    }
    return *m_bigDisplay;
}

void frmOnline::setKeystrokeBackend(std::unique_ptr<KeystrokeBackend> backend)
{
    m_keyBackend = std::move(backend);
    m_keystrokes = std::make_unique<KeystrokeOutput>(m_ctx, m_keyBackend.get());
}

// ---- Timer2 and the receiver --------------------------------------------

void frmOnline::Timer2_Timer()
{
    ReceiveTelegrams();
    m_controls->Timer2Step();
}

void frmOnline::ReceiveTelegrams()
{
    if (!MSComm1.PortOpen()) {
        Timer2->start();
        return;
    }
    // A tick must not re-enter while the parse lets events run.
    Timer2->stop();
    // Bounded: a line that never pauses leaves its rest for the next step.
    m_receiver->parse(MSComm1.InputForStep());
    if (!m_unloading)
        Timer2->start();
}

void frmOnline::TimerReset_Timer()
{
    m_controls->TimerReset_Timer();
}

void frmOnline::TimerWakup_Timer()
{
    m_controls->TimerWakup_Timer();
}

void frmOnline::cmdControl_Click(int index)
{
    m_controls->cmdControl_Click(index);
}

void frmOnline::cmdActionTest_Click(int index)
{
    m_controls->cmdActionTest_Click(index);
}

void frmOnline::OptionLumo_Click(int index)
{
    const bool series = index == 0;
    m_panelStack->setCurrentWidget(series ? static_cast<QWidget *>(frmLumoMessreihe) : frmLumoUeberwachung);
    for (int control : {0, 1, 2, 3, 4, 5, 6, 9, 10})
        cmdControl[size_t(control)]->setEnabled(series);
    if (OptionLumo[size_t(index)]->isChecked() == false)
        OptionLumo[size_t(index)]->setChecked(true);
}

// ---- OnlineWindow ---------------------------------------------------------

void frmOnline::showValue(const QString &valueText)
{
    txtAnzeige->setText(valueText);
    fitValueDisplay();
    if (m_bigDisplay)
        m_bigDisplay->showValue(valueText);
}

// The value in the largest type that fits the box (40 px at most); a value
// too long even then shows its start, sign and leading digits.
void frmOnline::fitValueDisplay()
{
    QFont font = txtAnzeige->font();
    const QSize room = txtAnzeige->contentsRect().size().shrunkBy(QMargins(8, 4, 8, 4));
    const DisplayTextFit fit = FitDisplayText(font, txtAnzeige->text(), QString(), room, 40, 14);
    if (font.pixelSize() != fit.pixelSize) {
        font.setPixelSize(fit.pixelSize);
        txtAnzeige->setFont(font);
    }
    txtAnzeige->setAlignment(fit.fits ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    txtAnzeige->setCursorPosition(0);
}

bool frmOnline::sendMode() const
{
    return mnuSend->isChecked();
}

// The receiver calls this only in send mode, which has a backend.
void frmOnline::sendValueAsKeys(const QString &valueText)
{
    m_publishing->typedValue(valueText);
    if (m_keystrokes->SendValueAsKeys(valueText))
        m_receiver->ListSaved = true;
}

void frmOnline::appendListLine(const QString &line)
{
    m_list->append(line);
    m_publishing->listLine(line);
    selectLastLine();
    if (line.size() != m_headsLine.size())
        alignHeads(line);
}

// Each head starts over its column of the fixed-pitch list; the value column
// is as wide as the instrument's value texts.
void frmOnline::alignHeads(const QString &line)
{
    constexpr qsizetype StampLength = 19; // "YYYY-MM-DD HH:MM:SS"
    const qsizetype numberEnd = line.indexOf(QLatin1Char(' '));
    const qsizetype dateStart = line.size() - StampLength;
    if (numberEnd < 0 || dateStart <= numberEnd)
        return;
    m_headsLine = line;
    const int digit = QFontMetrics(lstMesswerte->font()).horizontalAdvance(QLatin1Char('0'));
    lblOnline[0]->setFixedWidth(int(numberEnd + 1) * digit);
    lblOnline[1]->setFixedWidth(int(dateStart - numberEnd - 1) * digit);
    // A head longer than the date pushes the time head on rather than overlap it.
    const int dateHead = lblOnline[2]->fontMetrics().horizontalAdvance(lblOnline[2]->text()) + digit;
    lblOnline[2]->setFixedWidth(std::max(11 * digit, dateHead));
}

void frmOnline::selectLastLine()
{
    const QModelIndex last = m_list->index(m_list->count() - 1);
    lstMesswerte->setCurrentIndex(last);
    lstMesswerte->scrollTo(last);
}

void frmOnline::setCounterPanel(const QString &text)
{
    panel(5)->setText(text);
}

QString frmOnline::zeroCaption() const
{
    return cmdControl[9]->text();
}

void frmOnline::setZeroCaption(const QString &caption)
{
    cmdControl[9]->setText(caption);
}

void frmOnline::setOffCaption(const QString &caption)
{
    cmdControl[4]->setText(caption);
}

void frmOnline::setFirmwareCaption(const QString &caption)
{
    lblOnline[5]->setText(caption);
}

void frmOnline::controlClick(int index)
{
    cmdControl_Click(index);
}

void frmOnline::processEvents()
{
    QCoreApplication::processEvents();
}

void frmOnline::writeToPort(const QString &text)
{
    if (MSComm1.PortOpen())
        MSComm1.Output(text);
}

// ---- DevicePanel ----------------------------------------------------------

bool frmOnline::isControlEnabled(int index) const
{
    return cmdControl[size_t(index)]->isEnabled();
}

void frmOnline::setControlEnabled(int index, bool enabled)
{
    cmdControl[size_t(index)]->setEnabled(enabled);
}

void frmOnline::setControlCaption(int index, const QString &caption)
{
    cmdControl[size_t(index)]->setText(caption);
}

void frmOnline::setDevicePanelEnabled(bool enabled)
{
    frmControl[1]->setEnabled(enabled);
}

void frmOnline::setPanelSwitchEnabled(bool enabled)
{
    for (QRadioButton *option : OptionLumo)
        option->setEnabled(enabled);
}

QString frmOnline::statusLine() const
{
    return lblOnline[9]->text().replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

void frmOnline::setStatusLine(const QString &text)
{
    lblOnline[9]->setText(DisplayText(text));
}

void frmOnline::setStatusColour(StatusColour colour)
{
    SetDisplayColour(lblOnline[9], colour == StatusColour::Red ? Red : Green);
}

QString frmOnline::valueText() const
{
    return txtAnzeige->text();
}

void frmOnline::clearValue()
{
    showValue(QString());
}

void frmOnline::setValueColour(StatusColour colour)
{
    const QColor &shade = colour == StatusColour::Red ? Red : Green;
    SetDisplayColour(txtAnzeige, shade);
    SetDisplayColour(bigDisplay().lblAnzeigeBig, shade);
}

QString frmOnline::intervalText() const
{
    return txtLumoIntervall->text();
}

void frmOnline::setIntervalText(const QString &text)
{
    txtLumoIntervall->setText(text);
}

void frmOnline::setIntervalEnabled(bool enabled)
{
    txtLumoIntervall->setEnabled(enabled);
}

QString frmOnline::limitText(int index) const
{
    return txtLumoGrenze[size_t(index)]->text();
}

void frmOnline::setLimitText(int index, const QString &text)
{
    txtLumoGrenze[size_t(index)]->setText(text);
}

void frmOnline::focusLimit(int index)
{
    txtLumoGrenze[size_t(index)]->setFocus(Qt::OtherFocusReason);
    txtLumoGrenze[size_t(index)]->selectAll();
}

QString frmOnline::actionText(int index) const
{
    return txtLumoAktion[size_t(index)]->text();
}

QString frmOnline::logFileText() const
{
    return txtLogfile->text();
}

void frmOnline::setLogFileText(const QString &text)
{
    txtLogfile->setText(text);
}

void frmOnline::setMonitoringInputsEnabled(bool enabled)
{
    frmLumoUeberwachung2->setEnabled(enabled);
}

void frmOnline::setResetTimerActive(bool active)
{
    if (active)
        TimerReset->start();
    else
        TimerReset->stop();
}

void frmOnline::setWakeupTimerActive(bool active)
{
    if (active && !TimerWakup->isActive())
        TimerWakup->start();
    else if (!active)
        TimerWakup->stop();
}

void frmOnline::waitHandlingEvents(int milliseconds)
{
    WaitHandlingEvents(milliseconds);
}

// ---- List, menus, tool buttons --------------------------------------------

void frmOnline::cmdDelAkt_Click()
{
    const int selected = lstMesswerte->currentIndex().isValid() ? lstMesswerte->currentIndex().row() : -1;
    const int select = DeleteSelected(*m_list, selected, m_receiver->ListSaved);
    if (select >= 0)
        lstMesswerte->setCurrentIndex(m_list->index(select));
    m_receiver->MeasurementCounter = m_list->count();
    setCounterPanel(QString::number(m_receiver->MeasurementCounter));
}

void frmOnline::cmdDelAll_Click()
{
    DeleteAll(*m_list, m_receiver->ListSaved);
    m_trend->allValuesDeleted();
    m_receiver->MeasurementCounter = 0;
    setCounterPanel(QStringLiteral("0"));
}

void frmOnline::mnSave_Click()
{
    const QString waitCaption = lblWarten->text();
    // The waiting frame covers the list only while the file is written; the
    // write runs no events, so the frame is painted before it starts.
    const SaveResult result = SaveMeasurementCsv(m_ctx, *m_list, m_receiver->ListSaved, [&](bool writing) {
        if (writing) {
            lblWarten->setText(m_ctx.Text(673));
            showWaitFrame(true);
            frmWarten->repaint();
        } else {
            showWaitFrame(false);
            lblWarten->setText(waitCaption);
        }
    });
    ReportSaveFailure(m_ctx, result);
}

void frmOnline::Toolbar1_Click(int index)
{
    switch (index) {
    case 0: mnSave_Click(); break;
    case 1: mnuSettings_Click(); break;
    case 2:
        if (bigDisplay().isVisible()) {
            bigDisplay().hide();
        } else {
            // Without room beside the window, the product picture may be covered.
            const QRect picture = frmControl[0]->isVisible()
                                      ? QRect(frmControl[0]->mapToGlobal(QPoint(0, 0)), frmControl[0]->size())
                                      : QRect();
            bigDisplay().placeBeside(*this, m_ctx.Text(618), txtAnzeige->text(), picture);
            bigDisplay().show();
        }
        break;
    case 3: mnuFileExit_Click(); break;
    default: break;
    }
}

void frmOnline::mnuSettings_Click()
{
    if (!m_options) {
        if (!m_optionsHost)
            m_optionsHost = std::make_unique<OnlineWindowHost>(*this, m_windows);
        m_options = new FrmOptionenOnline(m_ctx, *m_optionsHost, this);
    }
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
}

PortReconnector &frmOnline::reconnector()
{
    return m_reconnect->reconnector();
}

FrmOptionenOnline *frmOnline::options() const
{
    return m_options.data();
}

void frmOnline::mnuFileExit_Click()
{
    close();
}

void frmOnline::mnuSend_Click()
{
    if (mnuSend->isChecked()) {
        mnuSend->setChecked(false);
        return;
    }
    if (!m_keystrokes)
        setKeystrokeBackend(DesktopKeystrokeBackend());
    // Without a way to type, values keep going to the list.
    if (!m_keystrokes->KeystrokeModeSwitchedOn())
        return;
    mnuSend->setChecked(true);
    showMinimized();
    if (m_bigDisplay && m_bigDisplay->isVisible())
        m_bigDisplay->showMinimized();
}

// Closing by any means asks about unsaved values first (save, leave without
// saving, or stay), so closing the window never drops what was measured
// unasked. Keystroke mode leaves at once: its values went to another program.
void frmOnline::closeEvent(QCloseEvent *event)
{
    if (m_windows.programEnded()) {
        event->accept();
        return;
    }
    if (!OfferUnsavedValues() || !m_windows.otherWindowLetsGo(*this)) {
        event->ignore();
        return;
    }
    // What arrives from here on is not asked about, so it is not taken in.
    Timer2->stop();
    if (!FlushOutputBeforeUnload()) {
        Timer2->start();
        event->ignore();
        return;
    }
    event->accept();
    storePanelInputs();
    SaveSettings(m_ctx);
    m_publishing->stop();
    m_windows.endProgram();
}

bool frmOnline::OfferUnsavedValues(int textIndex)
{
    if (m_receiver->ListSaved || mnuSend->isChecked())
        return true;
    switch (AskAboutUnsavedValues(m_ctx, textIndex)) {
    case UnsavedValuesChoice::Save:
        mnSave_Click();
        return m_receiver->ListSaved;
    case UnsavedValuesChoice::Cancel:
        return false;
    case UnsavedValuesChoice::Discard:
        break;
    }
    return true;
}

bool frmOnline::FlushOutputBeforeUnload()
{
    if (!MSComm1.PortOpen()) {
        MSComm1.close(); // no more waiting for a lost device
        return true;
    }
    QDateTime deadline = m_ctx.clock().now().addSecs(UnsentOutputPatienceSeconds);
    while (MSComm1.OutBufferCount() > 0) {
        WaitHandlingEvents(10);
        if (m_ctx.clock().now() <= deadline)
            continue;
        const MsgAnswer answer = m_ctx.messages().show(QStringLiteral("Daten können nicht gesendet werden"),
                                                       MsgButtons::AbortRetryIgnore, MsgIcon::Question);
        if (answer == MsgAnswer::Abort)
            return false;
        if (answer == MsgAnswer::Ignore)
            break;
        deadline = m_ctx.clock().now().addSecs(UnsentOutputPatienceSeconds);
    }
    m_unloading = true;
    Timer2->stop();
    MSComm1.close();
    return true;
}

void frmOnline::mnuOffline_Click()
{
    MSComm1.close(); // also ends a wait for a lost device
    m_publishing->stop(); // the bench is no longer online
    // The offline window takes over; both windows never poll one port.
    hide();
    FrmMain &offline = m_windows.offline();
    offline.show();
    offline.FrmMainLaden();
}

void frmOnline::mnabout_Click()
{
    m_windows.showSplash(this);
}

void frmOnline::mnHelp_Click()
{
    OpenHelp(m_ctx);
}
