// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeSeams.h"

#include <QPrinter>

MsgAnswer ScriptedMessages::show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title)
{
    shown.append({text, buttons, icon, title});
    if (!m_answers.empty()) {
        const MsgAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return MsgAnswer::Yes;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Ignore;
    case MsgButtons::SaveDiscardCancel: return MsgAnswer::Save;
    case MsgButtons::Ok: break;
    }
    return MsgAnswer::Ok;
}

QStringList ScriptedMessages::texts() const
{
    QStringList result;
    for (const ShownMessage &message : shown)
        result.append(message.text);
    return result;
}

std::optional<QString> ScriptedFileDialogs::saveFileName(const SaveDialogRequest &request)
{
    saveRequests.append(request);
    if (fileNames.empty())
        return std::nullopt;
    const bool cancelled = !fileNames.front().has_value();
    const QString name = fileNames.front().value_or(QString());
    fileNames.pop_front();
    if (cancelled)
        return std::nullopt;
    return name;
}

bool ScriptedFileDialogs::selectPrinter(QPrinter &printer)
{
    ++printerDialogs;
    printersOffered.append(printer.outputFileName());
    if (printerAnswers.empty())
        return false;
    const bool answer = printerAnswers.front();
    printerAnswers.pop_front();
    if (answer && !pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
    }
    return answer;
}

bool RecordingShell::open(const QString &file, const QString &parameters, const QString &workingDirectory)
{
    calls.append({file, parameters, workingDirectory});
    return result;
}

bool RecordingShell::openDocument(const QString &file, const QString &workingDirectory, std::function<void()> notOpened)
{
    lastNotOpened = std::move(notOpened);
    return open(file, QString(), workingDirectory);
}

SettableClock::SettableClock()
    : m_now(QDate(2026, 3, 8), QTime(16, 6, 9))
{
}
