// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Seams.h"

#include <QString>

#include <functional>

struct AppContext;

// Exit codes of the commands.
enum ExitCode : int { ExitSuccess = 0, ExitDeviceFailure = 1, ExitUsage = 2 };

// Indices of the command line's own language texts.
namespace CliText {
inline constexpr int PortNotOpened = 870;
inline constexpr int NoPortGiven = 871;
inline constexpr int ReadingModule = 872;
inline constexpr int ClearNeedsYes = 873;
inline constexpr int DeviceLost = 874;
inline constexpr int ValuesWritten = 875;
inline constexpr int FileNotWritten = 876;
inline constexpr int UnknownCommand = 877;
inline constexpr int UnknownSwitch = 878;
inline constexpr int InvalidValue = 879;
inline constexpr int CaptureEnded = 880;
inline constexpr int SeeHelp = 881;
inline constexpr int PortNames = 882;
inline constexpr int SystemDevices = 883;
inline constexpr int Assigned = 884;
inline constexpr int NoneFound = 885;
inline constexpr int NoProtocolGiven = 886;
inline constexpr int NoOutputGiven = 887;
inline constexpr int WaitingForValues = 888;
inline constexpr int InvalidBroker = 918;
inline constexpr int PublishingTo = 919;
inline constexpr int MessagesNotSent = 920;
inline constexpr int PrefixWithoutBroker = 921;
inline constexpr int MonitorNeedsProtocol2 = 922;
inline constexpr int CommandFirst = 931;
inline constexpr int Present = 932;
inline constexpr int TextLineOptionsWithoutProtocol = 849;
}

// A language text, or the English fallback when no module holds it.
QString CliString(const AppContext &ctx, int index, const char *english);

// "Invalid value: --option "value" (expected)"
QString InvalidValue(const AppContext &ctx, const QString &option, const QString &value, const QString &expected);

// Writes to stdout or stderr in the system's encoding, flushed at once.
void PrintOut(const QString &text);
void PrintError(const QString &text);

// "tavo-connect: " + text on stderr; the line breaks of a message (CR, CR LF)
// become line ends.
void ReportError(const QString &text);

// Message text as a terminal shows it: CR LF and CR become LF.
QString TerminalText(const QString &text);

// The device of a port name COMn as the options assign it, or the device
// path given instead of a name.
QString DeviceForPort(const AppContext &ctx, const QString &port);

// "COM3 (/dev/ttyUSB0)"
QString PortLabel(const QString &portName, const QString &device);

// "COM3 (/dev/ttyUSB0): " and the text of textIndex (PortNotOpened or
// DeviceLost), the system's reason on the lines after it.
void ReportPortError(const AppContext &ctx, const QString &portName, const QString &device, int textIndex,
                     const QString &reason);

// Message boxes of the engines on a terminal: shown texts go to stderr with
// the port they concern; questions get the answer the command line gave and
// are not printed.
class ConsoleMessages final : public Messages
{
public:
    MsgAnswer show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title) override;

    void setAnswerYes(bool yes) { m_answerYes = yes; }
    // The port label put before every message once the port is known.
    void setPortLabel(const QString &label) { m_portLabel = label; }
    // Messages are kept instead of printed until printKept(); the command
    // then decides where its result goes.
    void setKeep(bool keep) { m_keep = keep; }
    QString keptText() const { return m_kept; }
    int shownCount() const { return m_shown; }
    // Called after each shown (not asked) message.
    void setOnShown(std::function<void()> onShown) { m_onShown = std::move(onShown); }
    // Called before a message is printed (a progress bar ends its line).
    void setBeforePrint(std::function<void()> beforePrint) { m_beforePrint = std::move(beforePrint); }

private:
    bool m_answerYes = false;
    bool m_keep = false;
    QString m_portLabel;
    QString m_kept;
    int m_shown = 0;
    std::function<void()> m_onShown;
    std::function<void()> m_beforePrint;
};

// The save dialog of a command: the file name given on the command line.
class GivenFileName final : public FileDialogs
{
public:
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    std::optional<QString> saveFileName(const SaveDialogRequest &request) override;
    bool selectPrinter(QPrinter &printer) override;

private:
    QString m_fileName;
};

// From a terminal a program is started (a monitoring action); a document
// goes to the desktop's opener, where there is one.
class ProgramShell final : public Shell
{
public:
    bool open(const QString &file, const QString &parameters, const QString &workingDirectory) override;
};
