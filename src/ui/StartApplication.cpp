// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StartApplication.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "DataDirectory.h"
#include "ProgramIcon.h"
#include "QtSeams.h"
#include "Startup.h"
#include "SubMain.h"
#include "Trace.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int StartApplication(QApplication &app)
{
    // Windows end the program themselves, as their exit paths decide.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(ApplicationTitle());
    QApplication::setApplicationVersion(VersionLabel());
    // Ties the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavoconnect.tavoconnect"));
    QApplication::setWindowIcon(QIcon::fromTheme(QGuiApplication::desktopFileName(), PreparedProgramIcon()));

    DesktopSeams platform;
    AppContext ctx(platform.seams());
    ctx.ProgramDirectory = QCoreApplication::applicationDirPath();
    ctx.DataDirectory = FindDataDirectory(ctx.ProgramDirectory);
    AppWindows windows(ctx);
    const QString commandLine = JoinCommandLine(QCoreApplication::arguments());
    if (!SubMain(ctx, windows, commandLine, QDir::currentPath(), QuerySystemFacts()))
        return 1;
    if (windows.programEnded())
        return 0;
    return app.exec();
}
