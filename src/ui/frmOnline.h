// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DeviceCommand.h"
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
class QTimer;
class QToolButton;
struct AppContext;
class AppWindows;
class DeviceControlPanel;
class FrmOptionenOnline;
class KeystrokeBackend;
class MeasurementList;
class OnlinePublishing;
class OnlineSession;
class OnlineStatistics;
class OnlineTrend;
class OnlineWindowHost;
class PortReconnector;
class StatusPanels;
class frmAnzeigeBig;

// The online window: the view of the online session. It shows the current
// value, the measurement list and the status bar, holds the menus, and for
// the instruments of the second protocol the device control panel.
class frmOnline final : public QMainWindow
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
    // Asks an instrument of text lines for a value (shown only for one that is asked).
    QAction *mnuRequest = nullptr;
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
    // The heads over the list: position, value, measuring date, clock time.
    std::array<QLabel *, 4> lblOnline{};
    MeasurementListView *lstMesswerte = nullptr;
    QPushButton *cmdDelAkt = nullptr;
    QPushButton *cmdDelAll = nullptr;
    QFrame *frmWarten = nullptr;
    QLabel *lblWarten = nullptr;
    // The product panel, and the device control panel of the second protocol.
    std::array<QGroupBox *, 2> frmControl{};
    QLabel *Label1 = nullptr;
    QLabel *lblTrademark = nullptr;
    std::array<QLabel *, 2> Image1{};

    // The session's timers.
    QTimer *Timer2 = nullptr;
    QTimer *TimerWakup = nullptr;
    QTimer *TimerReset = nullptr;

    SerialPort MSComm1;

    OnlineSession &session() { return *m_session; }
    DeviceControlPanel &devicePanel() { return *m_devicePanel; }
    frmAnzeigeBig &bigDisplay();
    MeasurementList &measurementList();
    OnlineTrend &trend() { return *m_trend; }
    OnlineStatistics &statistics() { return *m_statistics; }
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
    void cmdControl_Click(int index);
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

    // Unsaved list values: asks with text textIndex and saves when asked to.
    // True when nothing is left unsaved against the user's will; keystroke
    // mode asks nothing (its values went to another program).
    bool OfferUnsavedValues(int textIndex = 810);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    QWidget *buildProductPanel();
    void connectControls();
    void connectSession();
    void applyTexts();
    // Form_Unload step 1: false when the user chose Abort.
    bool FlushOutputBeforeUnload();
    void showValue(const QString &valueText);
    void showValueColour(StatusColour colour);
    void showListedLine(const QString &line);
    void showPortStatus(const QString &text, const QString &tip);
    // The waiting frame over the list, placed at once.
    void showWaitFrame(bool show);
    void fitValueDisplay();
    void FitIntoScreen();
    // Fitted, and moved inside the screen where it reaches off it.
    void KeepOnScreen();
    void alignHeads(const QString &line);
    void showPublishingStatus();
    void placeBigDisplay();

    AppContext &m_ctx;
    AppWindows &m_windows;
    std::unique_ptr<OnlineSession> m_session;
    StatusPanels *m_panels = nullptr;
    DeviceControlPanel *m_devicePanel = nullptr;
    std::unique_ptr<OnlineWindowHost> m_optionsHost;
    OnlineTrend *m_trend = nullptr;
    OnlineStatistics *m_statistics = nullptr;
    OnlinePublishing *m_publishing = nullptr;
    QLabel *m_mqttPanel = nullptr;
    // Text lines that gave no value; hidden while there are none.
    QLabel *m_unreadPanel = nullptr;
    QPointer<frmAnzeigeBig> m_bigDisplay;
    QPointer<FrmOptionenOnline> m_options;
    // The list line the column heads were aligned to.
    QString m_headsLine;
};
