// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Seams.h"

class QMessageBox;
class QWidget;

// The window a dialog belongs to, so that it comes up above it: the active
// one, but for a tool window (the large display) the window that owns it.
QWidget *DialogParent();

// Message boxes on the active window.
class QtMessages final : public Messages
{
public:
    MsgAnswer show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title) override;
};

// Default and escape buttons of a message box, as the program's questions want them.
void PrepareMessageBox(QMessageBox &box, MsgButtons buttons);

class QtFileDialogs final : public FileDialogs
{
public:
    std::optional<QString> saveFileName(const SaveDialogRequest &request) override;
    bool selectPrinter(QPrinter &printer) override;
};

// Documents and folders open with the desktop's handler; executables start
// directly with their split arguments.
class DesktopShell final : public Shell
{
public:
    bool open(const QString &file, const QString &parameters, const QString &workingDirectory) override;
    // Where the desktop has xdg-open, its exit status tells whether the
    // document opened (it fails when no program handles the document).
    bool openDocument(const QString &file, const QString &workingDirectory, std::function<void()> notOpened) override;
};

// The real platform services of one program run.
struct DesktopSeams
{
    QtMessages messages;
    QtFileDialogs fileDialogs;
    DesktopShell shell;
    SystemClock clock;

    Seams seams() { return {&messages, &fileDialogs, &shell, &clock}; }
};
