#include "SubMain.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "FrmMain.h"
#include "Startup.h"
#include "Trace.h"
#include "frmModus.h"
#include "frmOnline.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

bool SubMain(AppContext &ctx, AppWindows &windows, const QString &commandLine, const QString &currentDirectory,
             const SystemFacts &facts)
{
    if (!PrepareStart(ctx, commandLine, currentDirectory, facts))
        return false;

    frmOnline &online = windows.online();
    online.mnuModus->setTitle(ctx.Text(504));
    online.mnuOffline->setText(ctx.Text(501));
    online.mnuOnline->setText(ctx.Text(502));
    FrmMain &offline = windows.offline();
    offline.mnuModus->setTitle(ctx.Text(504));
    offline.mnuOffline->setText(ctx.Text(501));
    offline.mnuOnline->setText(ctx.Text(502));

    const StartChoice choice = ChooseStartWindow(ctx.CommandLine);
    switch (choice.window) {
    case StartWindow::Offline:
        offline.FrmMainLaden();
        Trace(ctx, QStringLiteral("Formular Offline über Kommandozeile geladen"));
        break;
    case StartWindow::Online:
        online.frmOnlineLaden();
        online.show();
        Trace(ctx, QStringLiteral("Formular Online über Kommandozeile geladen"));
        if (choice.sendKeys) {
            QCoreApplication::processEvents();
            Trace(ctx, QStringLiteral("Sendkeys-Modus über Kommandozeile geladen"));
            online.mnuSend_Click();
        }
        break;
    case StartWindow::ModeChooser:
        windows.modeChooser().show();
        Trace(ctx, QStringLiteral("Formular Modus-auswahl geladen"));
        break;
    }

    if (!ctx.DebugFilePath.isEmpty())
        ctx.messages().show(DebugModeMessage(ctx));
    return true;
}
