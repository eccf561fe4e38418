// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SubMain.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "FrmMain.h"
#include "Startup.h"
#include "Trace.h"
#include "frmModus.h"
#include "frmOnline.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool LoadQtTranslations(const QString &languageName)
{
    static const char *const TranslatorName = "QtOwnTexts";
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // One translator at a time; a later language replaces the earlier one.
    if (auto *previous = app->findChild<QTranslator *>(QLatin1String(TranslatorName), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(previous);
        delete previous;
    }
    const QString code = languageName == QLatin1String("german")   ? QStringLiteral("de")
                         : languageName == QLatin1String("french") ? QStringLiteral("fr")
                         : languageName == QLatin1String("spain")  ? QStringLiteral("es")
                                                                   : QString();
    if (code.isEmpty())
        return false;
    auto *translator = new QTranslator(app);
    translator->setObjectName(QLatin1String(TranslatorName));
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

bool SubMain(AppContext &ctx, AppWindows &windows, const QString &commandLine, const QString &currentDirectory,
             const SystemFacts &facts)
{
    if (!PrepareStart(ctx, commandLine, currentDirectory, facts))
        return false;
    if (!LoadQtTranslations(ctx.LanguageName) && ctx.LanguageName != QLatin1String("english"))
        Trace(ctx, QStringLiteral("Qt-Übersetzung nicht gefunden für: ") + ctx.LanguageName);

    // Only the window the start shows is built now; the other one follows
    // when the user switches to it.
    windows.applyModeMenuTexts();

    const StartChoice choice = ChooseStartWindow(ctx.CommandLine);
    switch (choice.window) {
    case StartWindow::Offline:
        windows.offline().FrmMainLaden();
        Trace(ctx, QStringLiteral("Formular Offline über Kommandozeile geladen"));
        break;
    case StartWindow::Online: {
        frmOnline &online = windows.online();
        online.frmOnlineLaden();
        online.show();
        Trace(ctx, QStringLiteral("Formular Online über Kommandozeile geladen"));
        if (choice.sendKeys) {
            QCoreApplication::processEvents();
            Trace(ctx, QStringLiteral("Sendkeys-Modus über Kommandozeile geladen"));
            online.mnuSend_Click();
        }
        break;
    }
    case StartWindow::ModeChooser:
        windows.modeChooser().show();
        Trace(ctx, QStringLiteral("Formular Modus-auswahl geladen"));
        break;
    }

    if (!ctx.DebugFilePath.isEmpty())
        ctx.messages().show(DebugModeMessage(ctx));
    return true;
}
