#include "StartApplication.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "QtSeams.h"
#include "Startup.h"
#include "SubMain.h"
#include "Trace.h"

#include <QApplication>
#include <QDir>

int StartApplication(QApplication &app)
{
    // Windows end the program themselves, as their exit paths decide.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(ApplicationTitle());
    QApplication::setApplicationVersion(VersionLabel());

    DesktopSeams platform;
    AppContext ctx(platform.seams());
    ctx.ProgramDirectory = QCoreApplication::applicationDirPath();
    AppWindows windows(ctx);
    const QString commandLine = JoinCommandLine(QCoreApplication::arguments());
    if (!SubMain(ctx, windows, commandLine, QDir::currentPath(), QuerySystemFacts()))
        return 1;
    if (windows.programEnded())
        return 0;
    return app.exec();
}
