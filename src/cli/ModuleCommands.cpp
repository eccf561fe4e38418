// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleCommands.h"

#include "AppContext.h"
#include "Console.h"
#include "DataFiles.h"
#include "ModuleTransfer.h"
#include "ModuleWindow.h"
#include "PortMapping.h"
#include "ProgressDisplay.h"
#include "SerialPort.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace {

// What the offline window shows, on a terminal: the progress on stderr, the
// value list kept for the command. EnableAll ends every transfer, whether it
// completed, failed or timed out.
class ConsoleModuleWindow final : public ModuleWindow
{
public:
    explicit ConsoleModuleWindow(ProgressDisplay *progress)
        : m_progress(progress)
    {
    }

    void EnableAll() override
    {
        finished = true;
        m_loop.quit();
    }
    void DisableAll() override {}
    void setStopVisible(bool) override {}
    void setBusy(bool) override {}
    void setProgressRange(int, int maximum) override { m_maximum = maximum; }
    void setProgress(int value) override
    {
        if (m_progress && value > 0)
            m_progress->update(value, m_maximum);
    }
    void setStatusPanel(int, const QString &) override {}
    void clearValueList() override { lines.clear(); }
    void appendValueLines(const QStringList &added) override
    {
        lines += added;
        decoded = true;
    }
    void setSaveEnabled(bool enabled) override { complete = enabled; }
    void setDetectedDevice(const QString &) override {}
    SaveResult saveValues() override { return SaveResult::notSaved(); }
    bool holdsValues() const override { return !lines.isEmpty(); }

    // Runs the event loop until the transfer has ended.
    void waitForEnd()
    {
        if (!finished)
            m_loop.exec();
    }

    bool finished = false;
    bool complete = false; // all 1024 answers arrived
    bool decoded = false;
    QStringList lines;

private:
    ProgressDisplay *m_progress;
    QEventLoop m_loop;
    int m_maximum = 0;
};

// The offline port, opened as the offline window opens it; nullptr after
// the reason has been told.
std::unique_ptr<SerialPort> OpenModulePort(AppContext &ctx, ConsoleMessages &messages)
{
    if (ctx.BaudRate <= 0)
        ctx.BaudRate = 9600;
    if (ctx.DataBits <= 0)
        ctx.DataBits = 8;
    if (ctx.StopBits <= 0)
        ctx.StopBits = 1;
    auto port = std::make_unique<SerialPort>();
    const int number = std::max(1, PortNumberOf(ctx.ComPort));
    port->CommPort = number;
    port->Settings = QStringLiteral("%1,n,%2,%3").arg(ctx.BaudRate).arg(ctx.DataBits).arg(ctx.StopBits);
    port->InputLen = 0;
    port->RThreshold = 1;
    const QString device = DeviceForPort(ctx, ctx.ComPort);
    QString reason;
    if (!port->open(device, &reason)) {
        ReportPortError(ctx, ctx.ComPort, device, CliText::PortNotOpened, reason);
        return nullptr;
    }
    messages.setPortLabel(PortLabel(ctx.ComPort, device));
    return port;
}

// A lost device ends the transfer through the engine; the terminal hears why.
void TellWhenLost(AppContext &ctx, SerialPort &port, bool &lost, ProgressDisplay *progress = nullptr)
{
    QObject::connect(&port, &SerialPort::lost, &port, [&ctx, &port, &lost, progress](const QString &reason) {
        lost = true;
        if (progress)
            progress->finish();
        ReportPortError(ctx, ctx.ComPort, port.device(), CliText::DeviceLost, reason);
    });
}

// Battery check and clearing: one answer, told on stdout when it is good.
int RunSingleCommand(AppContext &ctx, ConsoleMessages &messages, void (ModuleTransfer::*click)())
{
    const auto port = OpenModulePort(ctx, messages);
    if (!port)
        return ExitDeviceFailure;
    ConsoleModuleWindow window(nullptr);
    ModuleTransfer transfer(ctx, *port, window);
    bool lost = false;
    bool timedOut = false;
    TellWhenLost(ctx, *port, lost);
    QObject::connect(&transfer.Timer1(), &QTimer::timeout, &transfer, [&timedOut] { timedOut = true; });
    messages.setKeep(true);
    const int shownBefore = messages.shownCount();
    (transfer.*click)();
    // The answer's message, the time-out's message or the lost device ends it.
    QEventLoop loop;
    QObject::connect(port.get(), &SerialPort::lost, &loop, &QEventLoop::quit);
    messages.setOnShown([&loop] { loop.quit(); });
    if (messages.shownCount() == shownBefore && !lost)
        loop.exec();
    messages.setOnShown({});
    messages.setKeep(false);
    if (lost)
        return ExitDeviceFailure;
    const bool good = !timedOut && transfer.global_result == 0;
    if (good) {
        PrintOut(TerminalText(messages.keptText()) + QLatin1Char('\n'));
        return ExitSuccess;
    }
    ReportError(messages.keptText());
    return ExitDeviceFailure;
}

} // namespace

int RunRead(AppContext &ctx, ConsoleMessages &messages, const ReadRequest &request)
{
    const auto port = OpenModulePort(ctx, messages);
    if (!port)
        return ExitDeviceFailure;
    ProgressDisplay progress(CliString(ctx, CliText::ReadingModule, "Reading the memory module"), StderrIsTerminal());
    ConsoleModuleWindow window(&progress);
    ModuleTransfer transfer(ctx, *port, window);
    bool lost = false;
    messages.setBeforePrint([&progress] { progress.finish(); });
    TellWhenLost(ctx, *port, lost, &progress);
    transfer.BtnRdData_Click();
    window.waitForEnd();
    progress.finish();
    messages.setBeforePrint({});
    port->close();
    if (!window.complete || !window.decoded || lost)
        return ExitDeviceFailure; // the engine's message has told why

    if (request.printList) {
        QString text;
        for (const QString &line : std::as_const(window.lines))
            text += line + QLatin1Char('\n');
        PrintOut(text);
    }
    // An empty module (its message has said so) leaves no files behind.
    if (request.outFile.isEmpty() || window.lines.isEmpty())
        return ExitSuccess;
    // The window's own save, with the file named on the command line as the
    // dialog's answer; an existing file is replaced, as a script expects.
    messages.setPortLabel(QString());
    messages.setAnswerYes(true);
    bool saved = false;
    const SaveResult result = SaveData(ctx, transfer.global_values, saved);
    if (!result) {
        ReportError(ctx.Text(74) + QLatin1Char('\n') + result.reason);
        return ExitDeviceFailure;
    }
    return ExitSuccess;
}

int RunBattery(AppContext &ctx, ConsoleMessages &messages)
{
    return RunSingleCommand(ctx, messages, &ModuleTransfer::BtnChkBat_Click);
}

int RunClear(AppContext &ctx, ConsoleMessages &messages)
{
    messages.setAnswerYes(true);
    return RunSingleCommand(ctx, messages, &ModuleTransfer::BtnDelRam_Click);
}
