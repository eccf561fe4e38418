// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmOnline.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "DesktopKeystrokes.h"
#include "DeviceControlPanel.h"
#include "DisplayColours.h"
#include "DisplayTextFit.h"
#include "FrmMain.h"
#include "FrmOptionenOnline.h"
#include "TextLinesOptionsPage.h"
#include "KeystrokeOutput.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "OnlinePublishing.h"
#include "OnlineSession.h"
#include "OnlineStatistics.h"
#include "OnlineTrend.h"
#include "PortReconnector.h"
#include "PortSetup.h"
#include "ProductArt.h"
#include "ScreenPlacement.h"
#include "Settings.h"
#include "Waits.h"
#include "WindowParts.h"
#include "frmAnzeigeBig.h"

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
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How long the unload waits for unsent output before it asks.
constexpr int UnsentOutputPatienceSeconds = 10;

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
    , m_session(std::make_unique<OnlineSession>(ctx, MSComm1))
{
    setObjectName(QStringLiteral("frmOnline"));
    Timer2 = &m_session->receiveTimer();
    TimerWakup = &m_session->wakeupTimer();
    TimerReset = &m_session->resetTimer();
    buildMenus();
    buildControls();
    connectControls();
    resize(1000, 660);
    m_publishing = new OnlinePublishing(m_ctx, this);
    m_publishing->follow(*m_session);
    connect(m_publishing, &OnlinePublishing::statusChanged, this, &frmOnline::showPublishingStatus);
    connectSession();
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
    mnuRequest = AddAction(mnuExtras, "mnuRequest");
    mnuRequest->setVisible(false);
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
    SetDisplayColour(txtAnzeige, StatusColour::Green);

    auto *heads = new QHBoxLayout;
    heads->setSpacing(0);
    for (int index = 0; index <= 3; ++index) {
        lblOnline[size_t(index)] = Named(new QLabel(central), ElementName("lblOnline", index));
        heads->addWidget(lblOnline[size_t(index)], index == 3 ? 1 : 0);
    }

    lstMesswerte = new MeasurementListView(central);
    lstMesswerte->setObjectName(QStringLiteral("lstMesswerte"));
    lstMesswerte->setModel(&m_session->list());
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
    auto *productLayout = new QVBoxLayout(frmControl[0]);
    productLayout->addWidget(buildProductPanel());
    m_devicePanel = new DeviceControlPanel(m_ctx, *m_session, central);
    frmControl[1] = m_devicePanel;
    frmControl[1]->setVisible(false);

    auto *panels = new QWidget(central);
    auto *right = new QVBoxLayout(panels);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(frmControl[0]);
    right->addWidget(frmControl[1]);

    // The trend plot on a tab beside the panels, so the list stays in view.
    m_trend = new OnlineTrend(m_ctx, *m_session, this);
    mnuExtras->insertAction(mnuStrich2, m_trend->menuAction());
    tools->insertWidget(tools->actions().at(3), m_trend->toolButton());
    auto *layout = new QHBoxLayout(central);
    layout->addLayout(left, 3);
    layout->addWidget(m_trend->besidePanels(panels), 4);
    // The statistics of the list on the next tab.
    m_statistics = new OnlineStatistics(m_ctx, *m_session, [this] { return panel(4)->text(); }, this);
    mnuExtras->insertAction(mnuStrich2, m_statistics->menuAction());
    m_statistics->addTo(*m_trend->tabs());
    // A large display over the panels moves off the plot or the statistics as they come up.
    connect(m_trend->tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        const QWidget *page = m_trend->tabs()->widget(index);
        if (index > 0 && m_bigDisplay && m_bigDisplay->isVisible() && page->isVisible()
            && m_bigDisplay->frameGeometry().intersects(QRect(page->mapToGlobal(QPoint(0, 0)), page->size())))
            placeBigDisplay();
    });
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_panels = new StatusPanels(statusBar(), 5, m_ctx);
    m_mqttPanel = m_panels->addPermanent(QStringLiteral("StatusBar1_Mqtt"));
    m_unreadPanel = m_panels->addPermanent(QStringLiteral("StatusBar1_Unread"));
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

void frmOnline::connectControls()
{
    connect(mnSave, &QAction::triggered, this, &frmOnline::mnSave_Click);
    connect(mnuFileExit, &QAction::triggered, this, &frmOnline::mnuFileExit_Click);
    connect(mnuSettings, &QAction::triggered, this, &frmOnline::mnuSettings_Click);
    // The menu checks itself on a click; the session decides the mark.
    connect(mnuSend, &QAction::triggered, this, [this](bool checked) {
        mnuSend->setChecked(!checked);
        mnuSend_Click();
    });
    connect(mnuOffline, &QAction::triggered, this, &frmOnline::mnuOffline_Click);
    connect(mnuRequest, &QAction::triggered, m_session.get(), &OnlineSession::requestValue);
    connect(mnabout, &QAction::triggered, this, &frmOnline::mnabout_Click);
    connect(mnHelp, &QAction::triggered, this, &frmOnline::mnHelp_Click);
    for (int index = 0; index < int(Toolbar1.size()); ++index)
        connect(Toolbar1[size_t(index)], &QToolButton::clicked, this, [this, index] { Toolbar1_Click(index); });
    connect(cmdDelAkt, &QPushButton::clicked, this, &frmOnline::cmdDelAkt_Click);
    connect(cmdDelAll, &QPushButton::clicked, this, &frmOnline::cmdDelAll_Click);
}

void frmOnline::connectSession()
{
    OnlineSession *session = m_session.get();
    connect(session, &OnlineSession::valueShown, this, &frmOnline::showValue);
    connect(session, &OnlineSession::valueColourChanged, this, &frmOnline::showValueColour);
    connect(session, &OnlineSession::lineListed, this, &frmOnline::showListedLine);
    connect(session, &OnlineSession::counterChanged, this,
            [this](qint64 counter) { panel(5)->setText(QString::number(counter)); });
    connect(session, &OnlineSession::keystrokeModeChanged, mnuSend, &QAction::setChecked);
    connect(session, &OnlineSession::deviceLost, this, [this](const QString &reason, const QString &device) {
        showPortStatus(m_ctx.Text(840).arg(m_ctx.OnlinePort), m_ctx.Text(844).arg(device) + QLatin1Char('\n') + reason);
    });
    connect(session, &OnlineSession::deviceBack, this, [this] { showPortStatus(m_ctx.OnlinePort, QString()); });
    connect(session, &OnlineSession::unreadLinesChanged, this, [this](qint64 count) {
        m_unreadPanel->setVisible(count > 0);
        m_unreadPanel->setText(m_ctx.Text(847).arg(count));
    });
    connect(session, &OnlineSession::deviceWaitEnded, this, [this] { showPortStatus(m_ctx.OnlinePort, QString()); });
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
    mnuRequest->setText(ctx.Text(629));
    mnuSettings->setText(ctx.Text(611));
    mnuModus->setTitle(ctx.Text(504));
    mnuOffline->setText(ctx.Text(501));
    mnuOnline->setText(ctx.Text(502));
    mnInfo->setTitle(ctx.Text(612));
    mnabout->setText(ctx.Text(613));
    mnHelp->setText(ctx.Text(614));
    lblWarten->setText(ctx.Text(615));
    const int headTexts[] = {607, 608, 626, 627};
    for (size_t index = 0; index < lblOnline.size(); ++index)
        lblOnline[index]->setText(ctx.Text(headTexts[index]));
    cmdDelAkt->setText(ctx.Text(616));
    cmdDelAll->setText(ctx.Text(617));
    txtAnzeige->setAccessibleName(Caption(ctx, 933, QStringLiteral("Aktueller Messwert")));
    lstMesswerte->setAccessibleName(Caption(ctx, 833, QStringLiteral("Messwerte")));
    m_session->refreshTexts();
    m_devicePanel->applyTexts();
    const int panelTips[] = {63, 64, 65, 66, 62};
    for (int number = 1; number <= 5; ++number)
        panel(number)->setToolTip(ctx.Text(panelTips[number - 1]));
    const int toolTips[] = {609, 611, 620, 610};
    for (size_t index = 0; index < Toolbar1.size(); ++index)
        Toolbar1[index]->setToolTip(ctx.Text(toolTips[index]));
    m_trend->applyTexts();
    m_statistics->applyTexts();
    Label1->setText(m_ctx.AppName);
    alignHeads(m_headsLine); // the head texts changed
    lblTrademark->setText(QString(QChar(174)));
    PrepareForKeyboardAndScreenReaders(*this);
}

void frmOnline::frmOnlineLaden()
{
    m_session->keepOrClearList();
    setWindowTitle(ApplicationCaption() + QStringLiteral("   ") + m_ctx.Text(502));
    FitIntoScreen();
    CentreOnScreen(*this);
    mnuOnline->setVisible(false);
    mnuOffline->setVisible(true);
    frmControl[0]->setVisible(true);
    frmControl[1]->setVisible(false);
    applyTexts();
    showValue(QString());
    setEnabled(false);
    showWaitFrame(true);
    LoadSettings(m_ctx);
    m_devicePanel->showInputs(MonitoringInputs::FromSettings(m_ctx));
    ReadComPorts(m_ctx);
    bool resetDevice = m_ctx.OnlineProtocol == TelegramProtocol::Protocol2;
    if (m_ctx.OnlinePort == QLatin1String("COM0")) {
        m_windows.showSplash(this);
        mnuSettings_Click();
    } else {
        SetComParametersOnline();
    }
    if (resetDevice) {
        showDeviceControlPanel(true);
        resetDevice = !options() || !options()->isVisible();
    }
    setEnabled(true);
    showWaitFrame(false);
    m_session->start(resetDevice);
    mnuRequest->setVisible(m_session->asksForValues());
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

void frmOnline::KeepOnScreen()
{
    // A panel shown while the window was hidden counts only once the layout
    // has been worked out again.
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
    FitIntoScreen();
    if (!isVisible() || frameGeometry() == geometry()) {
        CentreOnScreen(*this); // no frame yet: room for it on both sides
        return;
    }
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QPoint inside(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)),
                        std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    if (inside != frame.topLeft())
        move(inside);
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
    // The options may have chosen another protocol or other text-line settings.
    m_session->applyProtocolSettings();
    mnuRequest->setVisible(m_session->asksForValues());
    m_publishing->apply();
}

void frmOnline::showPortStatus(const QString &text, const QString &tip)
{
    ShowPanelText(panel(3), text, !tip.isEmpty());
    panel(3)->setToolTip(tip.isEmpty() ? m_ctx.Text(65) : tip);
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
    // The device panel needs more height than the product picture: the
    // window grows now, not a moment later, and is kept on the screen.
    KeepOnScreen();
}

frmAnzeigeBig &frmOnline::bigDisplay()
{
    if (!m_bigDisplay) {
        m_bigDisplay = new frmAnzeigeBig(this);
        m_bigDisplay->setWindowTitle(m_ctx.Text(618));
        // Clicked into, it still answers the window's shortcuts (Ctrl+S, Ctrl+Q ...).
        for (QMenu *menu : {mnuFile, mnuExtras, mnInfo})
            m_bigDisplay->addActions(menu->actions());
        SetDisplayColour(m_bigDisplay->lblAnzeigeBig, m_session->valueColour());
    }
    return *m_bigDisplay;
}

MeasurementList &frmOnline::measurementList()
{
    return m_session->list();
}

PortReconnector &frmOnline::reconnector()
{
    return m_session->reconnector();
}

void frmOnline::setKeystrokeBackend(std::unique_ptr<KeystrokeBackend> backend)
{
    m_session->setKeystrokeBackend(std::move(backend));
}

void frmOnline::Timer2_Timer()
{
    m_session->tick();
}

void frmOnline::cmdControl_Click(int index)
{
    m_devicePanel->cmdControl_Click(index);
}

// ---- What the session shows ------------------------------------------------

void frmOnline::showValue(const QString &valueText)
{
    txtAnzeige->setText(valueText);
    fitValueDisplay();
    if (m_bigDisplay)
        m_bigDisplay->showValue(valueText);
}

void frmOnline::showValueColour(StatusColour colour)
{
    SetDisplayColour(txtAnzeige, colour);
    if (m_bigDisplay)
        SetDisplayColour(m_bigDisplay->lblAnzeigeBig, colour);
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

void frmOnline::showListedLine(const QString &line)
{
    lstMesswerte->followNewest();
    if (line.size() != m_headsLine.size())
        alignHeads(line);
}

// Each head starts over its column of the fixed-pitch list; the value column
// is as wide as the instrument's value texts.
void frmOnline::alignHeads(const QString &line)
{
    const std::optional<ListLineParts> parts = SplitListLine(line);
    if (!parts)
        return;
    m_headsLine = line;
    const int digit = QFontMetrics(lstMesswerte->font()).horizontalAdvance(QLatin1Char('0'));
    lblOnline[0]->setFixedWidth(int(parts->numberWidth + 1) * digit);
    lblOnline[1]->setFixedWidth(int(parts->valueText.size()) * digit);
    // A head longer than the date pushes the time head on rather than overlap it.
    const int dateHead = lblOnline[2]->fontMetrics().horizontalAdvance(lblOnline[2]->text()) + digit;
    lblOnline[2]->setFixedWidth(std::max(11 * digit, dateHead));
}

// ---- List, menus, tool buttons --------------------------------------------

void frmOnline::cmdDelAkt_Click()
{
    const int select = m_session->deleteLine(lstMesswerte->chosenRow());
    if (select >= 0)
        lstMesswerte->setCurrentIndex(m_session->list().index(select));
}

void frmOnline::cmdDelAll_Click()
{
    m_session->deleteAll();
    m_trend->allValuesDeleted();
}

void frmOnline::mnSave_Click()
{
    const QString waitCaption = lblWarten->text();
    // The waiting frame covers the list only while the file is written; the
    // write runs no events, so the frame is painted before it starts.
    const SaveResult result = m_session->saveList([&](bool writing) {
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
            placeBigDisplay();
            bigDisplay().show();
        }
        break;
    case 3: mnuFileExit_Click(); break;
    default: break;
    }
}

// Without room beside the window the display may cover the product picture,
// else the value box, which shows the same value, with the heads below it;
// never the plot, the list or controls.
void frmOnline::placeBigDisplay()
{
    QRect coverable(frmControl[0]->mapToGlobal(QPoint(0, 0)), frmControl[0]->size());
    if (!frmControl[0]->isVisible()) {
        const QPoint top = txtAnzeige->mapToGlobal(QPoint(0, 0));
        coverable = QRect(top, QPoint(top.x() + txtAnzeige->width() - 1, lstMesswerte->mapToGlobal(QPoint(0, 0)).y() - 1));
    }
    bigDisplay().placeBeside(*this, m_ctx.Text(618), txtAnzeige->text(), coverable);
}

void frmOnline::mnuSettings_Click()
{
    if (!m_options) {
        if (!m_optionsHost)
            m_optionsHost = std::make_unique<OnlineWindowHost>(*this, m_windows);
        m_options = new FrmOptionenOnline(m_ctx, *m_optionsHost, this);
    }
    m_options->textLinesPage->setRecentLines(m_session->recentTextLines());
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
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
    if (m_session->keystrokeMode()) {
        m_session->setKeystrokeMode(false);
        return;
    }
    if (!m_session->hasKeystrokeBackend())
        m_session->setKeystrokeBackend(CreateDesktopKeystrokeBackend(m_ctx));
    // Without a way to type, values keep going to the list.
    if (!m_session->setKeystrokeMode(true))
        return;
    showMinimized();
    if (m_bigDisplay && m_bigDisplay->isVisible())
        m_bigDisplay->showMinimized();
}

// Closing by any means asks about unsaved values first (save, leave without
// saving, or stay), so closing the window never drops what was measured
// unasked. Keystroke mode leaves at once: its values went to another program.
// Laid out only now when it was hidden meanwhile: the device panel's height
// counts from here.
void frmOnline::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    KeepOnScreen();
}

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
    m_devicePanel->inputs().storeIn(m_ctx);
    SaveSettings(m_ctx);
    m_publishing->stop();
    m_windows.endProgram();
}

bool frmOnline::OfferUnsavedValues(int textIndex)
{
    if (m_session->listSaved() || m_session->keystrokeMode())
        return true;
    switch (AskAboutUnsavedValues(m_ctx, textIndex)) {
    case UnsavedValuesChoice::Save:
        mnSave_Click();
        return m_session->listSaved();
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
    m_session->stopReceiving();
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
