// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Startup.h"

#include "AppContext.h"
#include "Language.h"
#include "TextRoutines.h"
#include "Trace.h"

#include <QDir>
#include <QLocale>

bool HasSwitch(const QString &commandLine, const QString &switchText)
{
    return commandLine.contains(switchText, Qt::CaseInsensitive);
}

QString JoinCommandLine(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' ')).trimmed();
}

StartChoice ChooseStartWindow(const QString &commandLine)
{
    if (HasSwitch(commandLine, QStringLiteral("/OFFLINE")))
        return {StartWindow::Offline, false};
    const bool external = HasSwitch(commandLine, QStringLiteral("/EXTERN"));
    if (external || HasSwitch(commandLine, QStringLiteral("/ONLINE")))
        return {StartWindow::Online, external};
    return {StartWindow::ModeChooser, false};
}

QString ChooseLanguage(const QString &commandLine, const QString &fromLocale)
{
    QString language = fromLocale;
    const std::pair<const char *, const char *> switches[] = {
        {"/ENGLISH", "english"}, {"/DEUTSCH", "german"}, {"/SPAIN", "spain"}, {"/FRENCH", "french"}};
    for (const auto &[switchText, name] : switches) {
        if (HasSwitch(commandLine, QLatin1String(switchText)))
            language = QLatin1String(name);
    }
    return language;
}

void SetSeparatorsFromLocale(AppContext &ctx)
{
    // 9999.9 as "0,000.0": the 2nd character is the group, the 6th the decimal one.
    const QString formatted = QLocale().toString(9999.9, 'f', 1);
    // Without groups ("9999.9") the decimal character is the one before the last digit.
    ctx.DecimalChar = formatted.size() >= 7 ? formatted.mid(5, 1) : formatted.mid(formatted.size() - 2, 1);
    ctx.ThousandsSeparator = formatted.size() >= 7 ? formatted.mid(1, 1) : QString();
}

QString StartBanner(const AppContext &ctx)
{
    const QLocale locale;
    const QDateTime now = ctx.clock().now();
    return QStringLiteral("Start von Tavo Connect Version %1.%2.%3 am %4 um %5")
        .arg(AppVersion::Major)
        .arg(AppVersion::Minor)
        .arg(AppVersion::Revision)
        .arg(locale.toString(now.date(), QLocale::LongFormat), locale.toString(now.time(), QLocale::LongFormat));
}

bool PrepareStart(AppContext &ctx, const QString &commandLine, const QString &currentDirectory,
                  const SystemFacts &facts)
{
    ctx.AppName = QStringLiteral("Tavo Connect");
    SetSeparatorsFromLocale(ctx);
    ctx.DebugMode = false;
    ctx.CrLf = QStringLiteral("\r\n");
    ctx.NoAck = false;
    ctx.ClearSettings = false;

    ctx.CommandLine = commandLine.trimmed();
    const QString &line = ctx.CommandLine;
    ctx.NoThousandsSeparator = HasSwitch(line, QStringLiteral("/NOKDOT"));
    if (ctx.NoThousandsSeparator)
        ctx.ThousandsSeparator.clear();
    ctx.ClearSettings = HasSwitch(line, QStringLiteral("/CLEAR"));
    ctx.NoAck = HasSwitch(line, QStringLiteral("/NOACK"));

    ctx.DebugFilePath.clear();
    if (HasSwitch(line, QStringLiteral("/debug"))) {
        ctx.DebugFilePath = QDir(currentDirectory).filePath(QStringLiteral("debug.txt"));
        if (!ResetTraceFile(ctx))
            qWarning("Trace file %s cannot be created", qPrintable(ctx.DebugFilePath));
        ctx.DebugMode = true;
        Trace(ctx, StartBanner(ctx));
        Trace(ctx, ctx.CrLf + QStringLiteral("Kommandozeilenparameter: ") + line);
        if (!WriteSystemInfo(ctx, facts))
            return false;
    }

    ctx.LanguageName = ChooseLanguage(line, LanguageFromLocale());
    Trace(ctx, QStringLiteral("Sprache gesetzt auf: ") + ctx.LanguageName);
    LoadLanguage(ctx, ctx.LanguageName);
    return true;
}

QString DebugModeMessage(const AppContext &ctx)
{
    return QStringLiteral("Debugmodus aktiv.") + ctx.CrLf + QStringLiteral("Debuginfos werden in der Datei") + ctx.CrLf
           + QuoteForMessage(QDir::toNativeSeparators(ctx.DebugFilePath)) + ctx.CrLf + QStringLiteral(" gespeichert.");
}
