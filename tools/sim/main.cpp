// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ImageFile.h"
#include "ModuleCommandLine.h"
#include "ModuleSimulator.h"
#include "OnlineCommandLine.h"
#include "OnlineSimulator.h"
#include "StopSignals.h"
#include "Version.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include <signal.h>

namespace {

// Bytes as a C string literal would show them.
QByteArray Printable(const QByteArray &bytes)
{
    QByteArray text;
    for (const char c : bytes) {
        const auto u = uchar(c);
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '"' || c == '\\')
            text += QByteArray("\\") + c;
        else if (u >= 0x20 && u < 0x7F)
            text += c;
        else
            text += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return text;
}

QByteArray ExchangeLine(const sim::ModuleExchange &exchange)
{
    QByteArray line = Printable(exchange.command) + " -> ";
    if (exchange.pieces.isEmpty()) {
        line += "(no answer)";
    } else {
        QByteArrayList quoted;
        for (const QByteArray &piece : exchange.pieces)
            quoted.append('"' + Printable(piece) + '"');
        line += quoted.join(" + ");
    }
    if (exchange.address)
        line += " (address " + QByteArray::number(*exchange.address) + ')';
    return line + '\n';
}

QByteArray VersionText()
{
    return QByteArray("tavo-sim ") + AppVersion::Text + '\n' + AppVersion::LicenceNotice;
}

void WriteLine(QFile &out, const QString &text)
{
    out.write(text.toLocal8Bit() + '\n');
    out.flush();
}

// The log file given with --log; standard error when none is given.
bool OpenLog(QFile &logFile, QFile &errors)
{
    if (logFile.fileName().isEmpty() || logFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    WriteLine(errors, QStringLiteral("tavo-sim: --log: %1: %2").arg(logFile.fileName(), logFile.errorString()));
    return false;
}

// "tavo-sim online ...": serves an online instrument until stopped.
int RunOnline(QCoreApplication &app, QFile &out, QFile &errors)
{
    const sim::OnlineCommandLine commandLine = sim::ParseOnlineCommandLine(QCoreApplication::arguments());
    switch (commandLine.action) {
    case sim::OnlineCommandLine::Action::ShowHelp:
        out.write(commandLine.text.toLocal8Bit());
        return 0;
    case sim::OnlineCommandLine::Action::ShowVersion:
        out.write(VersionText());
        return 0;
    case sim::OnlineCommandLine::Action::Reject:
        WriteLine(errors, QStringLiteral("tavo-sim online: ") + commandLine.text);
        WriteLine(errors, QStringLiteral("Try \"tavo-sim online --help\"."));
        return 2;
    case sim::OnlineCommandLine::Action::Run:
        break;
    }
    const sim::OnlineRun &run = commandLine.run;

    QFile logFile(run.logPath);
    if (!OpenLog(logFile, errors))
        return 2;
    QFile &log = run.logPath.isEmpty() ? errors : logFile;

    QString error;
    sim::OnlineSimulator online(run.simulator);
    if (!online.open(&error)) {
        WriteLine(errors, QStringLiteral("tavo-sim: ") + error);
        return 1;
    }
    WriteLine(out, online.devicePath());
    WriteLine(log, QStringLiteral("online instrument on %1: %2").arg(online.devicePath(), run.description));

    QObject::connect(&online, &sim::OnlineSimulator::valueSent, &online, [&log](const QByteArray &bytes) {
        log.write("value \"" + Printable(bytes) + "\"\n");
        log.flush();
    });
    QObject::connect(&online, &sim::OnlineSimulator::commandAnswered, &online,
                     [&log](const sim::RecognisedCommand &command) {
                         QByteArray line = Printable(command.text) + " -> ";
                         line += command.reply.isEmpty() ? QByteArray("(no answer)")
                                                         : '"' + Printable(command.reply) + '"';
                         if (command.kind == sim::DeviceCommand::Unknown)
                             line += " (unknown)";
                         log.write(line + '\n');
                         log.flush();
                     });
    QObject::connect(&online, &sim::OnlineSimulator::ackReceived, &online, [&log](int total) {
        WriteLine(log, QStringLiteral("ACK %1").arg(total));
    });
    int exitCode = 0;
    QObject::connect(&online, &sim::OnlineSimulator::lineFailed, &online, [&](const QString &message) {
        WriteLine(errors, QStringLiteral("tavo-sim: ") + message);
        exitCode = 1;
        QCoreApplication::quit();
    });
    app.exec();
    online.close();
    WriteLine(log, QStringLiteral("stopped"));
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavo-sim"));
    const sim::StopSignals stopSignals;
    // A reader that went away must not end the simulator.
    signal(SIGPIPE, SIG_IGN);

    QFile out;
    QFile errors;
    out.open(stdout, QIODevice::WriteOnly);
    errors.open(stderr, QIODevice::WriteOnly);

    if (sim::IsOnlineCommand(QCoreApplication::arguments()))
        return RunOnline(app, out, errors);

    const sim::CommandLine commandLine = sim::ParseCommandLine(QCoreApplication::arguments());
    switch (commandLine.action) {
    case sim::CommandLine::Action::ShowHelp:
        out.write(commandLine.text.toLocal8Bit());
        out.write(sim::OnlineCommandSummary().toLocal8Bit());
        return 0;
    case sim::CommandLine::Action::ShowVersion:
        out.write(VersionText());
        return 0;
    case sim::CommandLine::Action::Reject:
        WriteLine(errors, QStringLiteral("tavo-sim: ") + commandLine.text);
        WriteLine(errors, QStringLiteral("Try \"tavo-sim --help\"."));
        return 2;
    case sim::CommandLine::Action::Run:
        break;
    }
    const sim::ModuleRun &run = commandLine.run;

    QFile logFile(run.logPath);
    if (!OpenLog(logFile, errors))
        return 2;
    QFile &log = run.logPath.isEmpty() ? errors : logFile;

    QString error;
    if (!run.saveImagePath.isEmpty() && !sim::SaveImageFile(run.saveImagePath, run.simulator.image, &error)) {
        WriteLine(errors, QStringLiteral("tavo-sim: --save-image: ") + error);
        return 2;
    }

    sim::ModuleSimulator module(run.simulator);
    if (!module.open(&error)) {
        WriteLine(errors, QStringLiteral("tavo-sim: ") + error);
        return 1;
    }
    WriteLine(out, module.devicePath());
    WriteLine(log, QStringLiteral("memory module on %1: %2").arg(module.devicePath(), run.description));

    QObject::connect(&module, &sim::ModuleSimulator::exchanged, &module, [&log](const sim::ModuleExchange &exchange) {
        log.write(ExchangeLine(exchange));
        log.flush();
    });
    int exitCode = 0;
    QObject::connect(&module, &sim::ModuleSimulator::lineFailed, &module, [&](const QString &message) {
        WriteLine(errors, QStringLiteral("tavo-sim: ") + message);
        exitCode = 1;
        QCoreApplication::quit();
    });
    app.exec();
    module.close();
    WriteLine(log, QStringLiteral("stopped"));
    return exitCode;
}
