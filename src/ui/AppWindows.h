// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;
struct AppContext;
class FrmMain;
class frmOnline;
class frmModus;

// Owns the program's windows and lets one window reach another, as the mode
// switches and the about entries need.
class AppWindows final
{
public:
    explicit AppWindows(AppContext &ctx);
    ~AppWindows();
    AppWindows(const AppWindows &) = delete;
    AppWindows &operator=(const AppWindows &) = delete;

    AppContext &context() const { return m_ctx; }

    // Each main window is built when it is first needed.
    FrmMain &offline();
    frmOnline &online();
    bool hasOffline() const { return m_offline != nullptr; }
    bool hasOnline() const { return m_online != nullptr; }
    // True when a main window is built and shown.
    bool mainWindowShown() const;
    frmModus &modeChooser();
    bool hasModeChooser() const { return !m_modus.isNull(); }

    // The mode menu of the main windows in the language loaded now: of those
    // built, and of each one built later.
    void applyModeMenuTexts();

    // The about window, modal; returns when the user dismissed it.
    void showSplash(QWidget *parent);

    // Before the program ends from one main window, the other one (hidden
    // after a mode switch) offers its unsaved values too. False: stay.
    bool otherWindowLetsGo(const QWidget &leaving);

    // Ends the program: hides every window and leaves the event loop.
    void endProgram();
    bool programEnded() const { return m_ended; }
    // Tests replace the quit of the application.
    void setQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }

private:
    AppContext &m_ctx;
    std::unique_ptr<FrmMain> m_offline;
    std::unique_ptr<frmOnline> m_online;
    QPointer<frmModus> m_modus;
    bool m_modeMenuTexts = false;
    bool m_ended = false;
    std::function<void()> m_quit;
};

// Places a window in the middle of the screen it is on.
void CentreOnScreen(QWidget &window);
