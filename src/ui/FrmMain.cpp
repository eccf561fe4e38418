#include "FrmMain.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "PortSetup.h"
#include "Settings.h"
#include "WindowParts.h"
#include "frmOnline.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFont ValueListFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(QApplication::font().pointSize());
    return font;
}

} // namespace

FrmMain::FrmMain(AppContext &ctx, AppWindows &windows)
    : m_ctx(ctx)
    , m_windows(windows)
{
    setObjectName(QStringLiteral("FrmMain"));
    buildMenus();
    buildControls();
    resize(760, 600);
    ReportLostPort(m_ctx, MSComm1);
}

void FrmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    MnFile = AddMenu(bar, "MnFile");
    mnSave = AddAction(MnFile, "mnSave");
    mnprint = AddAction(MnFile, "mnprint");
    Trennzeichen = AddSeparator(MnFile, "Trennzeichen");
    MnExit = AddAction(MnFile, "MnExit");

    MnExtra = AddMenu(bar, "MnExtra");
    MnuOpt = AddAction(MnExtra, "MnuOpt");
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

    // Saving, printing and the options follow the module transfer.
    mnSave->setEnabled(false);
    mnprint->setEnabled(false);
    MnuOpt->setEnabled(false);

    connect(MnExit, &QAction::triggered, this, &FrmMain::MnExit_Click);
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
    Toolbar1[0]->setEnabled(false);
    Toolbar1[1]->setEnabled(false);
    Toolbar1[4]->setEnabled(false);

    auto *central = new QWidget(this);
    Label1 = new QLabel(central);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(central);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = new QLabel(central);
    Label4->setObjectName(QStringLiteral("Label4"));
    List1 = new QListWidget(central);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(ValueListFont());
    List1->setUniformItemSizes(true);

    frmWarten = new QFrame(central);
    frmWarten->setObjectName(QStringLiteral("frmWarten"));
    frmWarten->setFrameShape(QFrame::StyledPanel);
    lblWarten = new QLabel(frmWarten);
    lblWarten->setObjectName(QStringLiteral("lblWarten"));
    lblWarten->setText(QStringLiteral("Warten ... XXX"));
    auto *waitLayout = new QHBoxLayout(frmWarten);
    waitLayout->addWidget(lblWarten);
    frmWarten->hide();

    auto *headings = new QHBoxLayout;
    headings->addWidget(Label1);
    headings->addWidget(Label2);
    headings->addWidget(Label4, 1);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(frmWarten);
    layout->addLayout(headings);
    layout->addWidget(List1, 1);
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
    Label1->setText(ctx.Text(17));
    Label2->setText(ctx.Text(18));
    Label4->setText(ctx.Text(20));
    MnFile->setTitle(ctx.Text(8));
    mnSave->setText(ctx.Text(44));
    mnprint->setText(ctx.Text(81));
    MnExit->setText(ctx.Text(45));
    MnExtra->setTitle(ctx.Text(9));
    MnuOpt->setText(ctx.Text(46));
    MnDaten->setText(ctx.Text(47));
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
}

void FrmMain::FrmMainLaden()
{
    show();
    setEnabled(false);
    lblWarten->setText(m_ctx.Text(78));
    frmWarten->setVisible(true);
    m_ctx.Identification = 1;
    CentreOnScreen(*this);
    mnuOnline->setVisible(true);
    mnuOffline->setVisible(false);
    setWindowTitle(ApplicationCaption() + QStringLiteral("   ") + m_ctx.Text(501));
    global_Saved = true;
    applyTexts();
    LoadSettings(m_ctx);
    m_ctx.CrLf = QStringLiteral("\r\n");
    setEnabled(true);
    frmWarten->setVisible(false);
}

void FrmMain::Toolbar1_Click(int index)
{
    if (index == 3)
        MnExit_Click();
}

void FrmMain::MnExit_Click()
{
    EndProgram();
}

bool FrmMain::EndProgram()
{
    SaveSettings(m_ctx);
    m_windows.endProgram();
    return true;
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    if (m_windows.programEnded()) {
        event->accept();
        return;
    }
    EndProgram();
    event->accept();
}

void FrmMain::mnuOnline_Click()
{
    if (MSComm1.PortOpen())
        MSComm1.close();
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
