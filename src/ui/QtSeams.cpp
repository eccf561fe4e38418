// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "QtSeams.h"

#include "AppContext.h"
#include "WindowParts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgButtons::SaveDiscardCancel: return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    case MsgButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

MsgAnswer AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    case QMessageBox::Save: return MsgAnswer::Save;
    case QMessageBox::Discard: return MsgAnswer::Discard;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return MsgAnswer::Ok;
    }
}

// Qt file filters from the "Description (*.ext)|*.ext|" form.
QString QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? filter : parts.first();
}

} // namespace

QWidget *DialogParent()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (window && window->windowType() == Qt::Tool && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

MsgAnswer QtMessages::show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title)
{
    QMessageBox box(IconOf(icon), title.isEmpty() ? ApplicationTitle() : title, DisplayText(text), ButtonsOf(buttons),
                    DialogParent());
    PrepareMessageBox(box, buttons);
    return AnswerOf(box.exec());
}

void PrepareMessageBox(QMessageBox &box, MsgButtons buttons)
{
    box.setObjectName(QStringLiteral("MessageBox"));
    // A message is read and answered, never maximized.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (buttons == MsgButtons::YesNo)
        box.setDefaultButton(QMessageBox::Yes);
    else if (buttons == MsgButtons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    else if (buttons == MsgButtons::SaveDiscardCancel)
        box.setDefaultButton(QMessageBox::Save);
    const bool yesNo = buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo;
    box.setEscapeButton(yesNo ? QMessageBox::No
                        : buttons == MsgButtons::AbortRetryIgnore ? QMessageBox::Abort
                        : buttons == MsgButtons::SaveDiscardCancel ? QMessageBox::Cancel
                                                                  : QMessageBox::Ok);
    // Qt names Yes and No with a mnemonic, Save, Discard and Cancel without.
    GiveButtonMnemonics(box.buttons());
}

std::optional<QString> QtFileDialogs::saveFileName(const SaveDialogRequest &request)
{
    QFileDialog dialog(DialogParent(), request.title, request.initialDirectory, QtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The caller asks before replacing a file, in the program's own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

bool QtFileDialogs::selectPrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, DialogParent());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    return dialog.exec() == QDialog::Accepted;
}

bool DesktopShell::openDocument(const QString &file, const QString &workingDirectory, std::function<void()> notOpened)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    QFileInfo info(file);
    if (info.isRelative())
        info.setFile(QDir(workingDirectory).filePath(file));
    if (!opener.isEmpty() && info.isFile()) {
        // Watched without blocking: xdg-open may stay until the browser ends.
        auto *process = new QProcess;
        process->setProgram(opener);
        process->setArguments({info.absoluteFilePath()});
        process->setWorkingDirectory(workingDirectory);
        // No pipes that would outlive the program; its complaint is ours to tell.
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process, [process, notOpened](int code, QProcess::ExitStatus status) {
            if ((status != QProcess::NormalExit || code != 0) && notOpened)
                notOpened();
            process->deleteLater();
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, notOpened](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            if (notOpened)
                notOpened();
            process->deleteLater();
        });
        process->start();
        return true;
    }
#endif
    return open(file, QString(), workingDirectory);
}

bool DesktopShell::open(const QString &file, const QString &parameters, const QString &workingDirectory)
{
    const ShellStart start = StartIfProgram(file, parameters, workingDirectory);
    if (start.program)
        return start.started;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(start.file));
}
