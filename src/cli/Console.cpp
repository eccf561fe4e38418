// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Console.h"

#include "AppContext.h"
#include "PortMapping.h"

#include <QFileInfo>
#include <QProcess>

#include <cstdio>

QString CliString(const AppContext &ctx, int index, const char *english)
{
    const QString &text = ctx.Text(index);
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

QString InvalidValue(const AppContext &ctx, const QString &option, const QString &value, const QString &expected)
{
    return QStringLiteral("%1 --%2 \"%3\" (%4)")
        .arg(CliString(ctx, CliText::InvalidValue, "Invalid value:"), option, value, expected);
}

void PrintOut(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void PrintError(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

QString TerminalText(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

void ReportError(const QString &text)
{
    PrintError(QStringLiteral("tavo-connect: ") + TerminalText(text) + QLatin1Char('\n'));
}

QString DeviceForPort(const AppContext &ctx, const QString &port)
{
    const int number = PortNumberOf(port);
    return number > 0 ? SerialDeviceFor(ctx, number) : port;
}

QString PortLabel(const QString &portName, const QString &device)
{
    if (device.isEmpty() || device == portName)
        return portName;
    return QStringLiteral("%1 (%2)").arg(portName, device);
}

void ReportPortError(const AppContext &ctx, const QString &portName, const QString &device, int textIndex,
                     const QString &reason)
{
    const char *english = textIndex == CliText::DeviceLost ? "The connection to the device was lost."
                                                           : "The serial port cannot be opened.";
    ReportError(PortLabel(portName, device) + QStringLiteral(": ") + CliString(ctx, textIndex, english)
                + QLatin1Char('\n') + reason);
}

MsgAnswer ConsoleMessages::show(const QString &text, MsgButtons buttons, MsgIcon, const QString &)
{
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
        return m_answerYes ? MsgAnswer::Yes : MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::SaveDiscardCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::Ok:
        break;
    }
    ++m_shown;
    const QString shown = m_portLabel.isEmpty() ? text : m_portLabel + QStringLiteral(": ") + text;
    if (m_keep)
        m_kept = shown;
    else {
        if (m_beforePrint)
            m_beforePrint();
        ReportError(shown);
    }
    if (m_onShown)
        m_onShown();
    return MsgAnswer::Ok;
}

std::optional<QString> GivenFileName::saveFileName(const SaveDialogRequest &request)
{
    // As the save dialog does: a name without a suffix gets the default one.
    if (QFileInfo(m_fileName).suffix().isEmpty() && !request.defaultSuffix.isEmpty())
        return m_fileName + QLatin1Char('.') + request.defaultSuffix;
    return m_fileName;
}

bool GivenFileName::selectPrinter(QPrinter &)
{
    return false;
}

bool ProgramShell::open(const QString &file, const QString &parameters, const QString &workingDirectory)
{
    const ShellStart start = StartIfProgram(file, parameters, workingDirectory);
    if (start.program)
        return start.started;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {start.file}, workingDirectory);
}
