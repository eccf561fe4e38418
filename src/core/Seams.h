// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QPrinter;

// Message box as the windows use it: a language text, a button set, an icon.
// YesNoDefaultNo: a question whose Yes destroys data; Enter answers No.
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo, AbortRetryIgnore, SaveDiscardCancel };
enum class MsgIcon { None, Critical, Question, Information, Warning };
enum class MsgAnswer { Ok, Yes, No, Abort, Retry, Ignore, Save, Discard, Cancel };

class Messages
{
public:
    virtual ~Messages() = default;
    // An empty title means the application's own title.
    virtual MsgAnswer show(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                           MsgIcon icon = MsgIcon::None, const QString &title = QString()) = 0;
};

struct SaveDialogRequest
{
    QString title;
    QString initialDirectory;
    QString defaultSuffix; // without the dot
    QString filter;        // Qt filter text, e.g. "Data (*.dat)"
};

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // std::nullopt when the user cancelled.
    virtual std::optional<QString> saveFileName(const SaveDialogRequest &request) = 0;
    // True when the user confirmed a printer; the choice is applied to printer.
    virtual bool selectPrinter(QPrinter &printer) = 0;
};

// Opens a document with the desktop's handler or starts a program with its
// arguments. Arguments are never handed to a command interpreter.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual bool open(const QString &file, const QString &parameters, const QString &workingDirectory) = 0;
    // A document for the desktop's handler. False when no handler could be
    // started; notOpened runs when the handler tells later that it failed.
    virtual bool openDocument(const QString &file, const QString &workingDirectory, std::function<void()> notOpened);
};

// What a shell call names: the file (a relative one in the working folder),
// and whether it is a program, which then starts at once with its arguments
// split as a shell would split them (no shell runs them). A document is
// left to the caller's opener.
struct ShellStart
{
    QString file;
    bool program = false;
    bool started = false;
};
ShellStart StartIfProgram(const QString &file, const QString &parameters, const QString &workingDirectory);

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The present moment as milliseconds since 1970 UTC; the system clock
    // tells it without looking up the time zone.
    virtual qint64 msecsSinceEpoch() const;
    double secondsSinceMidnight() const;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    qint64 msecsSinceEpoch() const override;
};

// The platform services a context hands out; the owner keeps them alive.
struct Seams
{
    Messages *messages = nullptr;
    FileDialogs *fileDialogs = nullptr;
    Shell *shell = nullptr;
    Clock *clock = nullptr;
};
