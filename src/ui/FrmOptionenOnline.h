// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class MqttOptionsPage;
class TextLinesOptionsPage;
class SerialDeviceChooser;
struct AppContext;

// What the online options dialog needs of the online window.
class OnlineOptionsHost
{
public:
    virtual ~OnlineOptionsHost() = default;
    // The parameter string currently set on the online port.
    virtual QString currentPortSettings() const = 0;
    // Shows the device control panel frmControl(1) (true) or the product
    // panel frmControl(0) (false), hiding the other.
    virtual void showDeviceControlPanel(bool deviceControl) = 0;
    // Runs SetComParametersOnline with the window's ports and panels.
    virtual void applyOnlinePort() = 0;
    // No usable port exists: the program ends. Called from the event loop,
    // never while the dialog is being built.
    virtual void endProgram() = 0;
};

// The options dialog of the online window: port, instrument (port parameters
// and telegram protocol), decimal character and the keystroke options on
// one page, the broker the values are published to on another, and how an
// instrument that sends lines of text is read on a third. OK
// hides it and it keeps its state for the next opening; the close box unloads
// it (it deletes itself) without applying.
class FrmOptionenOnline final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmOptionenOnline)

public:
    // Loads the dialog (FrmOptionenOnlineLaden); show it afterwards.
    FrmOptionenOnline(AppContext &ctx, OnlineOptionsHost &host, QWidget *parent = nullptr);

    QComboBox *ComboCOM_Port = nullptr;
    SerialDeviceChooser *DeviceChooser = nullptr;
    std::array<QListWidget *, 3> lstGeraete{}; // names (visible), port parameters, protocols
    std::array<QLabel *, 4> Label1{};
    QGroupBox *frameDeciPoint = nullptr;
    std::array<QRadioButton *, 2> optDeciPoint{}; // 0: decimal comma, 1: decimal point
    QGroupBox *frameUnit = nullptr;               // hidden: the unit is neither set nor read here
    std::array<QRadioButton *, 2> optMasseinheit{};
    QGroupBox *frmSendkeys = nullptr;
    QCheckBox *chkSendEnter = nullptr;
    QCheckBox *chkSendTAB = nullptr;
    QCheckBox *chkSendAR = nullptr;
    QCheckBox *chkSendUnit = nullptr;
    // Which way the keystrokes take on this desktop.
    QLabel *lblKeystrokeBackend = nullptr;
    QPushButton *cmdOK = nullptr;
    // The port and instrument page, the broker page, the text-line page.
    QTabWidget *tabPages = nullptr;
    MqttOptionsPage *mqttPage = nullptr;
    TextLinesOptionsPage *textLinesPage = nullptr;

    void lstGeraete_Click();
    void lstGeraete_DblClick();
    void cmdOK_Click();

    // Refuses to show once no usable port was found.
    void setVisible(bool visible) override;

private:
    void buildControls();
    void FrmOptionenOnlineLaden();
    void centreOnScreen();
    void selectDevice(int row);
    void deviceAssigned(const QString &portName);
    void textLinePortSettingsChanged(const QString &portSettings);

    AppContext &m_ctx;
    OnlineOptionsHost &m_host;
    QGridLayout *m_grid = nullptr;
    // Set when no usable port exists: the dialog never shows then.
    bool m_noPortAtAll = false;
    bool m_centredAsShown = false;
};
