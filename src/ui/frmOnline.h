#pragma once

#include "SerialPort.h"

#include <QMainWindow>

#include <array>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;
struct AppContext;
class AppWindows;
class StatusPanels;

// The online window: live values, measurement list and device control.
class frmOnline final : public QMainWindow
{
    Q_OBJECT
public:
    frmOnline(AppContext &ctx, AppWindows &windows);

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
    QListWidget *lstMesswerte = nullptr;
    QFrame *frmWarten = nullptr;
    QLabel *lblWarten = nullptr;

    SerialPort MSComm1;
    bool ListSaved = true;

    void Toolbar1_Click(int index);
    void mnuFileExit_Click();
    // Keystroke output on or off, as the menu entry does.
    void mnuSend_Click();
    void mnuOffline_Click();
    void mnabout_Click();
    void mnHelp_Click();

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
