// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SaveFiles.h"

#include "AppContext.h"
#include "Seams.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString SaveDialogTitle(const AppContext &ctx)
{
    const QString &text = ctx.Text(830);
    return text.isEmpty() ? QStringLiteral("Messwerte speichern") : text;
}

QString SaveDialogFilter(const AppContext &ctx, const QString &suffix)
{
    const QString &text = ctx.Text(835);
    return (text.isEmpty() ? QStringLiteral("Daten") : text) + QStringLiteral(" (*.") + suffix + QLatin1Char(')');
}

QString SaveDialogFolder(const AppContext &ctx)
{
    if (!ctx.LastSaveFolder.isEmpty() && QFileInfo(ctx.LastSaveFolder).isDir())
        return ctx.LastSaveFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberSaveFolder(AppContext &ctx, const QString &savedFile)
{
    ctx.LastSaveFolder = QFileInfo(savedFile).absolutePath();
}

std::optional<QString> AskSaveFileName(AppContext &ctx, SaveDialogRequest request, int replaceText)
{
    request.initialDirectory = SaveDialogFolder(ctx);
    std::optional<QString> name = ctx.fileDialogs().saveFileName(request);
    if (!name)
        return std::nullopt;
    if (name->isEmpty()) {
        ctx.messages().show(ctx.Text(7), MsgButtons::Ok);
        return std::nullopt;
    }
    RememberSaveFolder(ctx, *name);
    if (QFileInfo::exists(*name)
        && ctx.messages().show(ctx.Text(replaceText), MsgButtons::YesNoDefaultNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return std::nullopt;
    return name;
}

void ReportSaveFailure(const AppContext &ctx, const SaveResult &result)
{
    if (result.outcome != SaveResult::Failed)
        return;
    QString text = ctx.Text(74);
    if (!result.reason.isEmpty())
        text += QLatin1Char('\r') + result.reason;
    ctx.messages().show(text, MsgButtons::Ok, MsgIcon::Critical);
}
