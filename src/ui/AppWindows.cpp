// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppWindows.h"

#include "AppContext.h"
#include "FrmMain.h"
#include "frmModus.h"
#include "frmOnline.h"
#include "frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>

AppWindows::AppWindows(AppContext &ctx)
    : m_ctx(ctx)
    , m_quit([] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); })
{
}

AppWindows::~AppWindows()
{
    delete m_modus.data();
}

namespace {

template <class Window>
void SetModeMenuTexts(const AppContext &ctx, Window &window)
{
    window.mnuModus->setTitle(ctx.Text(504));
    window.mnuOffline->setText(ctx.Text(501));
    window.mnuOnline->setText(ctx.Text(502));
}

} // namespace

FrmMain &AppWindows::offline()
{
    if (!m_offline) {
        m_offline = std::make_unique<FrmMain>(m_ctx, *this);
        if (m_modeMenuTexts)
            SetModeMenuTexts(m_ctx, *m_offline);
    }
    return *m_offline;
}

frmOnline &AppWindows::online()
{
    if (!m_online) {
        m_online = std::make_unique<frmOnline>(m_ctx, *this);
        if (m_modeMenuTexts)
            SetModeMenuTexts(m_ctx, *m_online);
        // Each set-up of the offline port gave the online port the same
        // parameters; a window built later starts where it would have been.
        if (m_offline)
            m_online->MSComm1.Settings = m_offline->MSComm1.Settings;
    }
    return *m_online;
}

bool AppWindows::mainWindowShown() const
{
    return (m_offline && m_offline->isVisible()) || (m_online && m_online->isVisible());
}

void AppWindows::applyModeMenuTexts()
{
    m_modeMenuTexts = true;
    if (m_offline)
        SetModeMenuTexts(m_ctx, *m_offline);
    if (m_online)
        SetModeMenuTexts(m_ctx, *m_online);
}

frmModus &AppWindows::modeChooser()
{
    if (m_modus.isNull())
        m_modus = new frmModus(m_ctx, *this);
    return *m_modus;
}

void AppWindows::showSplash(QWidget *parent)
{
    frmSplash splash(m_ctx, parent);
    splash.exec();
}

bool AppWindows::otherWindowLetsGo(const QWidget &leaving)
{
    if (m_online && &leaving != m_online.get())
        return m_online->OfferUnsavedValues(812);
    if (m_offline && &leaving != m_offline.get())
        return m_offline->OfferUnsavedValues(813);
    return true;
}

void AppWindows::endProgram()
{
    m_ended = true;
    // A port that waits for its lost device waits no more; open ones are the windows' to close.
    if (m_offline && !m_offline->MSComm1.PortOpen())
        m_offline->MSComm1.close();
    if (m_online && !m_online->MSComm1.PortOpen())
        m_online->MSComm1.close();
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    if (m_quit)
        m_quit();
}

void CentreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    window.move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}
