#pragma once

#include "SerialPort.h"

#include <QMainWindow>

#include <array>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QToolButton;
struct AppContext;
class AppWindows;
class StatusPanels;

// The offline window: memory-module transfer, value list, files and printing.
class FrmMain final : public QMainWindow
{
    Q_OBJECT
public:
    FrmMain(AppContext &ctx, AppWindows &windows);

    void FrmMainLaden();
    QLabel *panel(int number) const;

    // Menus
    QMenu *MnFile = nullptr;
    QAction *mnSave = nullptr;
    QAction *mnprint = nullptr;
    QAction *Trennzeichen = nullptr;
    QAction *MnExit = nullptr;
    QMenu *MnExtra = nullptr;
    QAction *MnuOpt = nullptr;
    QAction *MnDaten = nullptr;
    QAction *nmuStrich1 = nullptr;
    QMenu *mnuModus = nullptr;
    QAction *mnuOffline = nullptr;
    QAction *mnuOnline = nullptr;
    QMenu *mnInfo = nullptr;
    QAction *mnabout = nullptr;
    QAction *mnHelp = nullptr;

    // Controls
    std::array<QToolButton *, 5> Toolbar1{}; // there is no button 2
    QListWidget *List1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QFrame *frmWarten = nullptr;
    QLabel *lblWarten = nullptr;

    SerialPort MSComm1;
    bool global_Saved = true;

    void Toolbar1_Click(int index);
    void MnExit_Click();
    void mnuOnline_Click();
    void mnabout_Click();
    void mnHelp_Click();
    // True when the program ends; false keeps it running.
    bool EndProgram();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    void applyTexts();

    AppContext &m_ctx;
    AppWindows &m_windows;
    StatusPanels *m_panels = nullptr;
};
