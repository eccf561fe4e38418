#include "frmOnline.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "FrmMain.h"
#include "PortSetup.h"
#include "Settings.h"
#include "WindowParts.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

frmOnline::frmOnline(AppContext &ctx, AppWindows &windows)
    : m_ctx(ctx)
    , m_windows(windows)
{
    setObjectName(QStringLiteral("frmOnline"));
    buildMenus();
    buildControls();
    resize(760, 600);
    ReportLostPort(m_ctx, MSComm1);
}

void frmOnline::buildMenus()
{
    QMenuBar *bar = menuBar();
    mnuFile = AddMenu(bar, "mnuFile");
    mnSave = AddAction(mnuFile, "mnSave");
    Bar2 = AddSeparator(mnuFile, "Bar2");
    mnuFileExit = AddAction(mnuFile, "mnuFileExit");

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

    // Saving and the options follow the telegram receiver.
    mnSave->setEnabled(false);
    mnuSettings->setEnabled(false);

    connect(mnuFileExit, &QAction::triggered, this, &frmOnline::mnuFileExit_Click);
    connect(mnuSend, &QAction::triggered, this, [this](bool checked) {
        // Keystrokes go to the application underneath.
        if (checked)
            showMinimized();
    });
    connect(mnuOffline, &QAction::triggered, this, &frmOnline::mnuOffline_Click);
    connect(mnabout, &QAction::triggered, this, &frmOnline::mnabout_Click);
    connect(mnHelp, &QAction::triggered, this, &frmOnline::mnHelp_Click);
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
    for (int index = 0; index < 4; ++index) {
        tools->addWidget(Toolbar1[static_cast<size_t>(index)]);
        connect(Toolbar1[static_cast<size_t>(index)], &QToolButton::clicked, this, [this, index] { Toolbar1_Click(index); });
    }
    Toolbar1[0]->setEnabled(false);
    Toolbar1[1]->setEnabled(false);
    Toolbar1[2]->setEnabled(false);

    auto *central = new QWidget(this);
    txtAnzeige = new QLineEdit(central);
    txtAnzeige->setObjectName(QStringLiteral("txtAnzeige"));
    txtAnzeige->setReadOnly(true);
    QFont valueFont = txtAnzeige->font();
    valueFont.setPointSizeF(valueFont.pointSizeF() * 2.0);
    valueFont.setBold(true);
    txtAnzeige->setFont(valueFont);
    lstMesswerte = new QListWidget(central);
    lstMesswerte->setObjectName(QStringLiteral("lstMesswerte"));

    frmWarten = WaitFrame(central, lblWarten);

    auto *layout = new QVBoxLayout(central);
    layout->addWidget(frmWarten);
    layout->addWidget(txtAnzeige);
    layout->addWidget(lstMesswerte, 1);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_panels = new StatusPanels(statusBar(), 5, m_ctx);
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
    const int panelTips[] = {63, 64, 65, 66, 62};
    for (int number = 1; number <= 5; ++number)
        panel(number)->setToolTip(ctx.Text(panelTips[number - 1]));
    const int toolTips[] = {609, 611, 620, 610};
    for (size_t index = 0; index < Toolbar1.size(); ++index)
        Toolbar1[index]->setToolTip(ctx.Text(toolTips[index]));
}

void frmOnline::frmOnlineLaden()
{
    lstMesswerte->clear();
    setWindowTitle(ApplicationCaption() + QStringLiteral("   ") + m_ctx.Text(502));
    CentreOnScreen(*this);
    mnuOnline->setVisible(false);
    mnuOffline->setVisible(true);
    applyTexts();
    txtAnzeige->clear();
    setEnabled(false);
    frmWarten->setVisible(true);
    LoadSettings(m_ctx);
    ReadComPorts(m_ctx);
    setEnabled(true);
    frmWarten->setVisible(false);
    ListSaved = true;
}

void frmOnline::Toolbar1_Click(int index)
{
    if (index == 3)
        mnuFileExit_Click();
}

void frmOnline::mnuFileExit_Click()
{
    SaveSettings(m_ctx);
    close();
}

void frmOnline::mnuSend_Click()
{
    mnuSend->trigger();
}

void frmOnline::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (m_windows.programEnded())
        return;
    SaveSettings(m_ctx);
    m_windows.endProgram();
}

void frmOnline::mnuOffline_Click()
{
    if (MSComm1.PortOpen())
        MSComm1.close();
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
