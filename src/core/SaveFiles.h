// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

struct AppContext;
struct SaveDialogRequest;

// How a save ended. NotSaved is the user's own choice (dialog cancelled, a
// file not replaced, no name given) and needs no further word; Failed means
// the files could not be written, and reason tells why.
struct SaveResult
{
    enum Outcome { Saved, NotSaved, Failed };
    Outcome outcome = NotSaved;
    QString reason;

    explicit operator bool() const { return outcome == Saved; }
    static SaveResult saved() { return {Saved, {}}; }
    static SaveResult notSaved() { return {NotSaved, {}}; }
    static SaveResult failed(const QString &why) { return {Failed, why}; }
};

// Title of both save dialogs (language text 830).
QString SaveDialogTitle(const AppContext &ctx);

// File type line of a save dialog: "Data (*.dat)" in the chosen language (text 835).
QString SaveDialogFilter(const AppContext &ctx, const QString &suffix);

// Where a save dialog opens: the folder of the last save of this run, else
// the user's documents folder (the home folder when there is none).
QString SaveDialogFolder(const AppContext &ctx);
void RememberSaveFolder(AppContext &ctx, const QString &savedFile);

// The file a save of the online window goes to: the dialog opens in
// SaveDialogFolder, a missing name gets text 7, the folder is remembered, and
// an existing name is replaced only after the question replaceText (No is the
// default). Nothing when the user chose not to save.
std::optional<QString> AskSaveFileName(AppContext &ctx, SaveDialogRequest request, int replaceText);

// "The data have not been saved." (text 74) with the critical icon and the
// system's reason; nothing for a save the user chose not to make.
void ReportSaveFailure(const AppContext &ctx, const SaveResult &result);
