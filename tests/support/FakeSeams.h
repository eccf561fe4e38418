// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Seams.h"

#include <QList>
#include <QStringList>

#include <deque>

// What a message box showed.
struct ShownMessage
{
    QString text;
    MsgButtons buttons;
    MsgIcon icon;
    QString title;
};

// Answers message boxes from a script (Ok, Yes or Save by default) and records them.
class ScriptedMessages final : public Messages
{
public:
    MsgAnswer show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title) override;

    void answerNext(MsgAnswer answer) { m_answers.push_back(answer); }
    QList<ShownMessage> shown;
    QStringList texts() const;

private:
    std::deque<MsgAnswer> m_answers;
};

class ScriptedFileDialogs final : public FileDialogs
{
public:
    std::optional<QString> saveFileName(const SaveDialogRequest &request) override;
    bool selectPrinter(QPrinter &printer) override;

    std::deque<std::optional<QString>> fileNames; // nullopt: cancelled
    std::deque<bool> printerAnswers;
    QString pdfFile; // a confirmed printer prints into this PDF file
    QList<SaveDialogRequest> saveRequests;
    int printerDialogs = 0;
    QStringList printersOffered; // the output file each printer dialog started at
};

struct ShellCall
{
    QString file;
    QString parameters;
    QString workingDirectory;
};

class RecordingShell final : public Shell
{
public:
    bool open(const QString &file, const QString &parameters, const QString &workingDirectory) override;
    // Recorded as open() records; the failure told later is kept for the test.
    bool openDocument(const QString &file, const QString &workingDirectory, std::function<void()> notOpened) override;
    QList<ShellCall> calls;
    bool result = true;
    std::function<void()> lastNotOpened;
};

class SettableClock final : public Clock
{
public:
    SettableClock();
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }
    void advanceSeconds(double seconds) { m_now = m_now.addMSecs(qint64(seconds * 1000)); }

private:
    QDateTime m_now;
};

// Fresh fakes for one test context.
struct FakeSeams
{
    ScriptedMessages messages;
    ScriptedFileDialogs fileDialogs;
    RecordingShell shell;
    SettableClock clock;

    Seams seams() { return {&messages, &fileDialogs, &shell, &clock}; }
};
