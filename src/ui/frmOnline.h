#pragma once

#include "DevicePanel.h"
#include "MeasurementListView.h"
#include "SerialPort.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QToolButton;
struct AppContext;
class AppWindows;
class FrmOptionenOnline;
class KeystrokeBackend;
class KeystrokeOutput;
class MeasurementList;
class StatusPanels;
class TelegramReceiver;
class frmAnzeigeBig;
class OnlineTrend;
class OnlineWindowHost;
class OnlineReconnect;
class OnlinePublishing;
class QLabel;
class PortReconnector;
class ControlPanelLogic;

// The online window: live values, measurement list, keystroke output and, for
// the instruments of the second protocol, device control, series and monitoring.
class frmOnline final : public QMainWindow, public DevicePanel
{
    Q_OBJECT
public:
    frmOnline(AppContext &ctx, AppWindows &windows);
    ~frmOnline() override;

    void frmOnlineLaden();
    QLabel *panel(int number) const;

    // Menus
    QMenu *mnuFile = nullptr;
    QAction *mnSave = nullptr;
    QAction *Bar2 = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuExtras = nullptr;
    QAction *mnuSettings = nullptr;
    QAction *mnuSend = nullptr;
    QAction *mnuStrich2 = nullptr;
    QMenu *mnuModus = nullptr;
    QAction *mnuOffline = nullptr;
    QAction *mnuOnline = nullptr;
    QMenu *mnInfo = nullptr;
    QAction *mnabout = nullptr;
    QAction *mnHelp = nullptr;

    // Controls
    std::array<QToolButton *, 4> Toolbar1{};
    QLineEdit *txtAnzeige = nullptr;
    MeasurementListView *lstMesswerte = nullptr;
    QPushButton *cmdDelAkt = nullptr;
    QPushButton *cmdDelAll = nullptr;
    QFrame *frmWarten = nullptr;
    QLabel *lblWarten = nullptr;

    std::array<QGroupBox *, 2> frmControl{};
    QLabel *Label1 = nullptr;
    QLabel *lblTrademark = nullptr;
    std::array<QLabel *, 2> Image1{};
    std::array<QRadioButton *, 2> OptionLumo{};
    QGroupBox *frmLumoButtons = nullptr;
    QGroupBox *frmLumoMessreihe = nullptr;
    QGroupBox *frmLumoUeberwachung = nullptr;
    QFrame *frmLumoUeberwachung2 = nullptr;
    std::array<QPushButton *, 13> cmdControl{};
    std::array<QLabel *, 23> lblOnline{};
    QLineEdit *txtLumoIntervall = nullptr;
    std::array<QLineEdit *, 5> txtLumoGrenze{};
    std::array<QLineEdit *, 5> txtLumoAktion{};
    QLineEdit *txtLogfile = nullptr;
    std::array<QPushButton *, 6> cmdActionTest{};

    QTimer *Timer2 = nullptr;
    QTimer *TimerWakup = nullptr;
    QTimer *TimerReset = nullptr;

    SerialPort MSComm1;

    frmAnzeigeBig &bigDisplay();
    MeasurementList &measurementList() { return *m_list; }
    TelegramReceiver &receiver() { return *m_receiver; }
    OnlineTrend &trend() { return *m_trend; }
    OnlinePublishing &publishing() { return *m_publishing; }
    // The broker panel at the right of the status bar; hidden while nothing is published.
    QLabel *mqttPanel() const { return m_mqttPanel; }
    PortReconnector &reconnector();
    // The options dialog while it is loaded; null otherwise.
    FrmOptionenOnline *options() const;
    // Tests put a recording backend in place of the desktop's.
    void setKeystrokeBackend(std::unique_ptr<KeystrokeBackend> backend);

    // Timer2: receive, then the series and the monitoring when they run.
    void Timer2_Timer();
    void ReceiveTelegrams();
    void TimerReset_Timer();
    void TimerWakup_Timer();

    void cmdControl_Click(int index);
    void cmdActionTest_Click(int index);
    void OptionLumo_Click(int index);
    void cmdDelAkt_Click();
    void cmdDelAll_Click();
    void Toolbar1_Click(int index);
    void mnSave_Click();
    void mnuSettings_Click();
    void mnuFileExit_Click();
    // Keystroke output on or off, as the menu entry does.
    void mnuSend_Click();
    void mnuOffline_Click();
    void mnabout_Click();
    void mnHelp_Click();
    // Applies the online settings to MSComm1 and opens it.
    void SetComParametersOnline();
    // Shows the device control panel (second protocol) or the product panel.
    void showDeviceControlPanel(bool deviceControl);

    // OnlineWindow
    void showValue(const QString &valueText) override;
    bool sendMode() const override;
    bool sendValueAsKeys(const QString &valueText) override;
    void appendListLine(const QString &line) override;
    void setCounterPanel(const QString &text) override;
    QString zeroCaption() const override;
    void setZeroCaption(const QString &caption) override;
    void setOffCaption(const QString &caption) override;
    void setFirmwareCaption(const QString &caption) override;
    void controlClick(int index) override;
    void processEvents() override;
    void writeToPort(const QString &text) override;

    // DevicePanel
    bool isControlEnabled(int index) const override;
    void setControlEnabled(int index, bool enabled) override;
    void setControlCaption(int index, const QString &caption) override;
    void setDevicePanelEnabled(bool enabled) override;
    void setPanelSwitchEnabled(bool enabled) override;
    QString statusLine() const override;
    void setStatusLine(const QString &text) override;
    void setStatusColour(StatusColour colour) override;
    QString valueText() const override;
    void clearValue() override;
    void setValueColour(StatusColour colour) override;
    QString intervalText() const override;
    void setIntervalText(const QString &text) override;
    void setIntervalEnabled(bool enabled) override;
    QString limitText(int index) const override;
    void setLimitText(int index, const QString &text) override;
    void focusLimit(int index) override;
    QString actionText(int index) const override;
    QString logFileText() const override;
    void setLogFileText(const QString &text) override;
    void setMonitoringInputsEnabled(bool enabled) override;
    void setResetTimerActive(bool active) override;
    void setWakeupTimerActive(bool active) override;
    void waitHandlingEvents(int milliseconds) override;

    // Unsaved list values: asks with text textIndex and saves when asked to.
    // True when nothing is left unsaved against the user's will; keystroke
    // mode asks nothing (its values went to another program).
    bool OfferUnsavedValues(int textIndex = 810);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    QWidget *buildProductPanel();
    QWidget *buildDevicePanel();
    QWidget *buildSeriesPanel();
    QWidget *buildMonitoringPanel();
    void connectControls();
    void applyTexts();
    void loadPanelInputs();
    void storePanelInputs();
    // Form_Unload step 1: false when the user chose Abort.
    bool FlushOutputBeforeUnload();
    void selectLastLine();
    // The waiting frame over the list, placed at once.
    void showWaitFrame(bool show);
    void fitValueDisplay();
    void FitIntoScreen();
    void alignHeads(const QString &line);
    void showPublishingStatus();

    AppContext &m_ctx;
    AppWindows &m_windows;
    StatusPanels *m_panels = nullptr;
    MeasurementList *m_list = nullptr;
    std::unique_ptr<TelegramReceiver> m_receiver;
    std::unique_ptr<KeystrokeBackend> m_keyBackend;
    std::unique_ptr<KeystrokeOutput> m_keystrokes;
    std::unique_ptr<ControlPanelLogic> m_controls;
    std::unique_ptr<OnlineReconnect> m_reconnect;
    std::unique_ptr<OnlineWindowHost> m_optionsHost;
    OnlineTrend *m_trend = nullptr;
    OnlinePublishing *m_publishing = nullptr;
    QLabel *m_mqttPanel = nullptr;
    QPointer<frmAnzeigeBig> m_bigDisplay;
    QPointer<FrmOptionenOnline> m_options;
    // Series or monitoring panel, one at a time in one place.
    QStackedWidget *m_panelStack = nullptr;
    // The second parts of the headings over two fields (lblOnline 10, 13, 15, 20).
    std::array<QLabel *, 23> m_headTails{};
    bool m_unloading = false;
    // The list line the column heads were aligned to.
    QString m_headsLine;
};
