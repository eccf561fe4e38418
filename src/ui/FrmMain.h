// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModuleTransfer.h"
#include "ModuleWindow.h"
#include "PortReconnector.h"
#include "SerialPort.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QPrinter;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
struct AppContext;
class AppWindows;
class FrmOptionen;
class FrmProfil;
class FrmStatistik;
class StatusPanels;

// The offline window: memory-module transfer, value list, files and printing.
class FrmMain final : public QMainWindow, public ModuleWindow
{
    Q_OBJECT
public:
    FrmMain(AppContext &ctx, AppWindows &windows);
    ~FrmMain() override;

    void FrmMainLaden();
    QLabel *panel(int number) const;
    ModuleTransfer &transfer() { return m_transfer; }
    PortReconnector &reconnector() { return m_reconnector; }

    // Applies the offline port parameters to MSComm1 and opens it.
    void SetComParameters();
    // Shows the same values again in the current unit and decimal mode.
    void RedisplayValues();
    void DisableExSet();
    FrmOptionen *options() const;

    // ModuleWindow
    void EnableAll() override;
    void DisableAll() override;
    void setStopVisible(bool visible) override;
    void setBusy(bool busy) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int value) override;
    void setStatusPanel(int panel, const QString &text) override;
    void clearValueList() override;
    void appendValueLines(const QStringList &lines) override;
    void setSaveEnabled(bool enabled) override;
    void setDetectedDevice(const QString &text) override;
    SaveResult saveValues() override;
    bool holdsValues() const override;

    // Menus
    QMenu *MnFile = nullptr;
    // The module commands of the three buttons, for the keyboard.
    QAction *mnRdData = nullptr;
    QAction *mnChkBat = nullptr;
    QAction *mnDelRam = nullptr;
    QAction *mnStrichModul = nullptr;
    QAction *mnSave = nullptr;
    QAction *mnprint = nullptr;
    QAction *Trennzeichen = nullptr;
    QAction *MnExit = nullptr;
    QMenu *MnExtra = nullptr;
    QAction *MnuOpt = nullptr;
    QAction *MnDaten = nullptr;
    QAction *mnProfil = nullptr;
    QAction *mnStatistik = nullptr;
    QAction *nmuStrich1 = nullptr;
    QMenu *mnuModus = nullptr;
    QAction *mnuOffline = nullptr;
    QAction *mnuOnline = nullptr;
    QMenu *mnInfo = nullptr;
    QAction *mnabout = nullptr;
    QAction *mnHelp = nullptr;

    // Controls
    QListWidget *List1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *BtnChkBat = nullptr;
    QPushButton *BtnDelRam = nullptr;
    QPushButton *BtnRdData = nullptr;
    QPushButton *cmdStopRead = nullptr;
    std::array<QToolButton *, 5> Toolbar1{}; // there is no button 2
    QProgressBar *ProgressBar1 = nullptr;
    QFrame *frmWarten = nullptr;
    QLabel *lblWarten = nullptr;
    SerialPort MSComm1;

    void Toolbar1_Click(int index);
    void mnSave_Click();
    void mnprint_Click();
    void MnExit_Click();
    void MnuOpt_Click();
    // The profile of the value list in a window of its own.
    void mnProfil_Click();
    FrmProfil *profile() const;
    // The statistics of the value list in a window of its own.
    void mnStatistik_Click();
    FrmStatistik *statistics() const;
    void mnuOnline_Click();
    void mnabout_Click();
    void mnHelp_Click();
    // True when the program ends; false keeps it running.
    bool EndProgram();
    // Unsaved values: asks with text textIndex and saves when asked to. True
    // when nothing is left unsaved against the user's will.
    bool OfferUnsavedValues(int textIndex = 810);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    void applyTexts();
    // The options dialog, loaded once; modal at start, modeless from the menu.
    FrmOptionen &loadOptions();
    FrmOptionen &loadOptionsAfresh();
    void decidePort();
    // While the start routine runs the window takes no input; its dialogs
    // (the options among them) stay usable.
    void setPartsEnabled(bool enabled);
    // The three module command buttons and their menu entries.
    void setModuleCommandsEnabled(bool enabled);

    AppContext &m_ctx;
    AppWindows &m_windows;
    ModuleTransfer m_transfer;
    PortReconnector m_reconnector{MSComm1};
    StatusPanels *m_panels = nullptr;
    QPointer<FrmOptionen> m_options;
    QPointer<FrmProfil> m_profile;
    QPointer<FrmStatistik> m_statistics;
    // The printer chosen in the print dialog stays chosen for the program run.
    std::unique_ptr<QPrinter> m_printer;
};
