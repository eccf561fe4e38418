// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FrmOptionenOnline.h"

#include "AppContext.h"
#include "DesktopKeystrokes.h"
#include "MqttOptionsPage.h"
#include "SerialDeviceChooser.h"
#include "TextLinePreview.h"
#include "TextLinesOptionsPage.h"
#include "WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString NoPort = QStringLiteral("COM0");

// The instruments in the order of the list; their names come only from the
// language module.
struct OnlineDevice
{
    int nameText;
    const char *settings;
    const char *protocol;
};
constexpr OnlineDevice OnlineDevices[] = {
    {700, "2400,n,7,2", "Protokoll_1"}, {701, "2400,n,7,2", "Protokoll_1"}, {702, "2400,n,7,2", "Protokoll_1"},
    {704, "4800,n,7,2", "Protokoll_1"}, {703, "4800,n,8,2", "Protokoll_2"}, {720, "9600,n,8,1", "Protokoll_3"},
};

} // namespace

FrmOptionenOnline::FrmOptionenOnline(AppContext &ctx, OnlineOptionsHost &host, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_host(host)
{
    setObjectName(QStringLiteral("FrmOptionenOnline"));
    // The close box unloads the dialog; OK only hides it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    buildControls();
    FrmOptionenOnlineLaden();
    // Only the user's choice synchronises the lists; at load Label1(3) keeps
    // what the port has.
    connect(lstGeraete[0], &QListWidget::currentRowChanged, this, &FrmOptionenOnline::lstGeraete_Click);
    connect(lstGeraete[0], &QListWidget::itemDoubleClicked, this, &FrmOptionenOnline::lstGeraete_DblClick);
}

void FrmOptionenOnline::buildControls()
{
    ComboCOM_Port = Named(new QComboBox(this), QStringLiteral("ComboCOM_Port"));
    DeviceChooser = new SerialDeviceChooser(m_ctx, this);
    for (int i = 0; i < int(lstGeraete.size()); ++i) {
        lstGeraete[i] = Named(new QListWidget(this), ElementName("lstGeraete", i));
        lstGeraete[i]->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    for (int i = 0; i < int(Label1.size()); ++i)
        Label1[i] = Named(new QLabel(this), ElementName("Label1", i));
    Label1[3]->setTextInteractionFlags(Qt::TextSelectableByMouse);

    frameDeciPoint = Named(new QGroupBox(this), QStringLiteral("frameDeciPoint"));
    auto *decimal = new QVBoxLayout(frameDeciPoint);
    for (int i = 0; i < int(optDeciPoint.size()); ++i) {
        optDeciPoint[i] = Named(new QRadioButton(frameDeciPoint), ElementName("optDeciPoint", i));
        decimal->addWidget(optDeciPoint[i]);
    }
    frameUnit = Named(new QGroupBox(this), QStringLiteral("frameUnit"));
    auto *unit = new QVBoxLayout(frameUnit);
    for (int i = 0; i < int(optMasseinheit.size()); ++i) {
        optMasseinheit[i] = Named(new QRadioButton(frameUnit), ElementName("optMasseinheit", i));
        unit->addWidget(optMasseinheit[i]);
    }
    // Buttons that change nothing would only mislead.
    frameUnit->hide();

    frmSendkeys = Named(new QGroupBox(this), QStringLiteral("frmSendkeys"));
    chkSendEnter = Named(new QCheckBox(frmSendkeys), QStringLiteral("chkSendEnter"));
    chkSendTAB = Named(new QCheckBox(frmSendkeys), QStringLiteral("chkSendTAB"));
    chkSendAR = Named(new QCheckBox(frmSendkeys), QStringLiteral("chkSendAR"));
    chkSendUnit = Named(new QCheckBox(frmSendkeys), QStringLiteral("chkSendUnit"));
    lblKeystrokeBackend = Named(new QLabel(frmSendkeys), QStringLiteral("lblKeystrokeBackend"));
    auto *keys = new QVBoxLayout(frmSendkeys);
    for (QCheckBox *box : {chkSendEnter, chkSendTAB, chkSendAR, chkSendUnit})
        keys->addWidget(box);
    keys->addWidget(lblKeystrokeBackend);

    cmdOK = Named(new QPushButton(this), QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(true);
    cmdOK->setDefault(true);

    m_grid = new QGridLayout;
    QGridLayout *grid = m_grid;
    grid->addWidget(Label1[0], 0, 0);
    grid->addWidget(ComboCOM_Port, 0, 1);
    grid->addWidget(DeviceChooser, 1, 0, 1, 2);
    grid->addWidget(Label1[1], 2, 0, Qt::AlignTop);
    grid->addWidget(lstGeraete[0], 2, 1);
    grid->addWidget(Label1[2], 3, 0);
    grid->addWidget(Label1[3], 3, 1);
    grid->setColumnStretch(1, 1);
    auto *frames = new QHBoxLayout;
    frames->addWidget(frameDeciPoint, 1);
    frames->addWidget(frameUnit, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto *instrumentPage = Named(new QWidget, QStringLiteral("instrumentPage"));
    auto *instrument = new QVBoxLayout(instrumentPage);
    instrument->addLayout(grid);
    instrument->addLayout(frames);
    instrument->addWidget(frmSendkeys);
    mqttPage = new MqttOptionsPage(m_ctx);
    tabPages = Named(new QTabWidget(this), QStringLiteral("tabPages"));
    tabPages->addTab(instrumentPage, QString());
    tabPages->addTab(mqttPage, QString());
    textLinesPage = new TextLinesOptionsPage(m_ctx);
    tabPages->addTab(textLinesPage, QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabPages);
    layout->addLayout(buttons);

    connect(ComboCOM_Port, &QComboBox::currentIndexChanged, this, [this](int index) {
        DeviceChooser->setPortName(index < 0 ? QString() : ComboCOM_Port->itemText(index));
    });
    connect(DeviceChooser, &SerialDeviceChooser::deviceAssigned, this, &FrmOptionenOnline::deviceAssigned);
    connect(chkSendEnter, &QCheckBox::toggled, this, [this](bool on) { m_ctx.SendKeyEnter = on; });
    connect(chkSendTAB, &QCheckBox::toggled, this, [this](bool on) { m_ctx.SendKeyTab = on; });
    connect(chkSendUnit, &QCheckBox::toggled, this, [this](bool on) { m_ctx.SendKeyUnit = on; });
    connect(chkSendAR, &QCheckBox::toggled, this, [this](bool on) { m_ctx.SendKeyAR = on; });
    connect(cmdOK, &QPushButton::clicked, this, &FrmOptionenOnline::cmdOK_Click);
    connect(textLinesPage, &TextLinesOptionsPage::portSettingsChanged, this,
            &FrmOptionenOnline::textLinePortSettingsChanged);
}

void FrmOptionenOnline::FrmOptionenOnlineLaden()
{
    const AppContext &ctx = m_ctx;
    lstGeraete[1]->hide();
    lstGeraete[2]->hide();

    setWindowTitle(Caption(ctx, 611, QStringLiteral("Einstellungen")));
    Label1[0]->setText(Caption(ctx, 622, QStringLiteral("Schnittstelle:")));
    Label1[1]->setText(Caption(ctx, 623, QStringLiteral("Gerät:")));
    Label1[2]->setText(Caption(ctx, 624, QStringLiteral("Schnittstellenparameter:")));
    tabPages->setTabText(0, Caption(ctx, 889, QStringLiteral("Schnittstelle und Gerät")));
    tabPages->setTabText(1, Caption(ctx, 890, QStringLiteral("MQTT-Broker")));
    tabPages->setTabText(2, Caption(ctx, TextLineText::ProtocolName, QStringLiteral("Textzeilen")));
    cmdOK->setText(Caption(ctx, 625, QStringLiteral("OK")));
    frmSendkeys->setTitle(Caption(ctx, 677, QStringLiteral("Tastaturausgabe")));
    chkSendEnter->setText(Caption(ctx, 678, QStringLiteral("Enter nach jedem Wert senden")));
    chkSendTAB->setText(Caption(ctx, 679, QStringLiteral("Tab nach jedem Wert senden")));
    chkSendAR->setText(Caption(ctx, 680, QStringLiteral("A/R-Kennung senden")));
    chkSendUnit->setText(Caption(ctx, 681, QStringLiteral("Einheit senden")));
    // What this session's desktop offers; asking for a permission waits for the switch-on.
    lblKeystrokeBackend->setText(
        ctx.Text(KeystrokeTexts::TypedThrough).arg(KeystrokeBackendName(ctx, DesktopKeystrokeBackendKind())));
    Label1[3]->setText(m_host.currentPortSettings());

    if (ctx.DecimalChar == QLatin1String(","))
        optDeciPoint[0]->setChecked(true);
    else
        optDeciPoint[1]->setChecked(true);

    ComboCOM_Port->clear();
    for (int i = 1; i < PortListSize; ++i) {
        if (ctx.PortList[static_cast<size_t>(i)].usable == 1)
            ComboCOM_Port->addItem(QStringLiteral("COM%1").arg(i));
    }
    ComboCOM_Port->setCurrentIndex(-1);
    if (ComboCOM_Port->count() == 0) {
        ctx.messages().show(ctx.Text(505), MsgButtons::Ok, MsgIcon::Critical);
        m_noPortAtAll = true;
        // The owner may be in the middle of creating the dialog.
        QTimer::singleShot(0, this, [this] { m_host.endProgram(); });
        return;
    }
    if (ctx.OnlinePort == NoPort) {
        ctx.messages().show(ctx.Text(621), MsgButtons::Ok, MsgIcon::Information);
        ComboCOM_Port->setCurrentIndex(0);
    } else {
        ComboCOM_Port->setCurrentIndex(ComboCOM_Port->findText(ctx.OnlinePort, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }

    for (const OnlineDevice &device : OnlineDevices) {
        lstGeraete[0]->addItem(ctx.Text(device.nameText));
        lstGeraete[1]->addItem(QLatin1String(device.settings));
        lstGeraete[2]->addItem(QLatin1String(device.protocol));
    }
    // Any instrument that sends a line of text, with the port settings of its page.
    lstGeraete[0]->addItem(ctx.Text(TextLineText::ProtocolName));
    lstGeraete[1]->addItem(textLinesPage->portSettings());
    lstGeraete[2]->addItem(TextLineProtocolName);
    selectDevice(0);
    // An empty stored name means none was chosen yet, even when the module
    // lacks a device's name.
    for (int row = 0; row < lstGeraete[0]->count(); ++row) {
        if (!ctx.OnlineDeviceName.isEmpty() && lstGeraete[0]->item(row)->text() == ctx.OnlineDeviceName)
            selectDevice(row);
    }
    // All names show without scrolling.
    lstGeraete[0]->setMinimumHeight(lstGeraete[0]->sizeHintForRow(0) * lstGeraete[0]->count()
                                    + 2 * lstGeraete[0]->frameWidth());

    frameDeciPoint->setTitle(Caption(ctx, 33, QStringLiteral("Dezimalpunkt")));
    frameUnit->setTitle(Caption(ctx, 22, QStringLiteral("Maßeinheiten")));
    optMasseinheit[0]->setText(Caption(ctx, 31, QStringLiteral("mm")));
    optMasseinheit[1]->setText(Caption(ctx, 32, QStringLiteral("ft / inch")));
    // Button 0 sets the decimal comma, so it carries the comma's caption.
    optDeciPoint[0]->setText(Caption(ctx, 35, QStringLiteral("Komma (,)")));
    optDeciPoint[1]->setText(Caption(ctx, 34, QStringLiteral("Punkt (.)")));

    chkSendEnter->setChecked(ctx.SendKeyEnter);
    chkSendTAB->setChecked(ctx.SendKeyTab);
    chkSendUnit->setChecked(ctx.SendKeyUnit);
    chkSendAR->setChecked(ctx.SendKeyAR);

    DeviceChooser->alignCaptionColumn(m_grid, {Label1[0], Label1[1], Label1[2]});
    PrepareForKeyboardAndScreenReaders(*this);
    // Last, once the texts have given the dialog its size.
    centreOnScreen();
}

void FrmOptionenOnline::centreOnScreen()
{
    adjustSize();
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void FrmOptionenOnline::selectDevice(int row)
{
    for (QListWidget *list : lstGeraete)
        list->setCurrentRow(row);
}

void FrmOptionenOnline::lstGeraete_Click()
{
    const int row = lstGeraete[0]->currentRow();
    lstGeraete[1]->setCurrentRow(row);
    lstGeraete[2]->setCurrentRow(row);
    const QListWidgetItem *settings = lstGeraete[1]->currentItem();
    Label1[3]->setText(settings ? settings->text() : QString());
}

void FrmOptionenOnline::lstGeraete_DblClick()
{
    lstGeraete_Click();
    cmdOK_Click();
}

void FrmOptionenOnline::cmdOK_Click()
{
    // Without a selected port the program would open COM1 while showing and
    // storing an empty name.
    if (ComboCOM_Port->currentIndex() < 0) {
        m_ctx.messages().show(m_ctx.Text(621));
        ComboCOM_Port->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int row = lstGeraete[1]->currentRow();
    const bool textLines = row >= 0 && lstGeraete[2]->item(row)->text() == TextLineProtocolName;
    if (textLinesPage->problem().isEmpty()) {
        m_ctx.TextLines = textLinesPage->settings();
    } else if (textLines) {
        tabPages->setCurrentWidget(textLinesPage);
        textLinesPage->showProblem();
        return;
    }
    m_ctx.OnlinePort = ComboCOM_Port->currentText();
    if (row >= 0) {
        m_ctx.OnlineDeviceName = lstGeraete[0]->item(row)->text();
        m_ctx.OnlineSettings = lstGeraete[1]->item(row)->text();
        m_ctx.OnlineProtocol = ProtocolFromSetting(lstGeraete[2]->item(row)->text());
    }
    m_host.showDeviceControlPanel(m_ctx.OnlineProtocol == TelegramProtocol::Protocol2);
    hide();

    if (optDeciPoint[0]->isChecked()) {
        m_ctx.DecimalChar = QStringLiteral(",");
        m_ctx.ThousandsSeparator = QStringLiteral(".");
    } else {
        m_ctx.DecimalChar = QStringLiteral(".");
        m_ctx.ThousandsSeparator = QStringLiteral(",");
    }
    if (m_ctx.NoThousandsSeparator)
        m_ctx.ThousandsSeparator.clear();
    m_ctx.Mqtt = mqttPage->settings();
    m_host.applyOnlinePort();
}

void FrmOptionenOnline::deviceAssigned(const QString &portName)
{
    // The port in use now means another device: open that one.
    if (portName == m_ctx.OnlinePort && m_ctx.OnlinePort != NoPort)
        m_host.applyOnlinePort();
}

void FrmOptionenOnline::textLinePortSettingsChanged(const QString &portSettings)
{
    const int row = lstGeraete[2]->count() - 1;
    if (row < 0)
        return;
    lstGeraete[1]->item(row)->setText(portSettings);
    if (lstGeraete[0]->currentRow() == row)
        Label1[3]->setText(portSettings);
}

void FrmOptionenOnline::setVisible(bool visible)
{
    if (visible && m_noPortAtAll)
        return;
    QDialog::setVisible(visible);
    // Showing fills the device list anew, which may make the dialog need more
    // room than at its load: the first time it is centred again at its final
    // size. Later it opens where it was left.
    if (visible && !m_centredAsShown) {
        m_centredAsShown = true;
        layout()->activate();
        centreOnScreen();
    }
}
