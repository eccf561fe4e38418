// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"

#include "AppContext.h"
#include "BrokerAddress.h"
#include "CaptureFile.h"
#include "CaptureSession.h"
#include "CommandOptions.h"
#include "Console.h"
#include "DataDirectory.h"
#include "DeviceTable.h"
#include "MeasurementPublisher.h"
#include "MonitoringInputs.h"
#include "Duration.h"
#include "ModuleCommands.h"
#include "OnlinePublishing.h"
#include "PortListing.h"
#include "PortMapping.h"
#include "PortSettings.h"
#include "PortSetup.h"
#include "SerialPort.h"
#include "Settings.h"
#include "Startup.h"
#include "StatsCommand.h"
#include "StopSignals.h"
#include "TextLineOptions.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QStringList Commands = {QStringLiteral("ports"), QStringLiteral("read"), QStringLiteral("battery"),
                              QStringLiteral("clear"), QStringLiteral("capture"), QStringLiteral("stats")};

bool IsHelpOption(const QString &argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h") || argument == QLatin1String("-?")
           || argument == QLatin1String("--help-all") || argument == QLatin1String("help");
}

bool IsVersionOption(const QString &argument)
{
    return argument == QLatin1String("--version") || argument == QLatin1String("-v");
}

// Qt's own options for a program with windows (-platform xcb, -style ...),
// with one dash or two.
bool IsWindowSystemOption(const QString &argument)
{
    static const QStringList options = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),          QStringLiteral("qmljsdebugger"),      QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),     QStringLiteral("qwindowtitle"),       QStringLiteral("reverse"),
        QStringLiteral("session"),         QStringLiteral("style"),              QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),     QStringLiteral("display"),            QStringLiteral("geometry"),
        QStringLiteral("nograb"),          QStringLiteral("dograb")};
    QString name = argument;
    if (name.startsWith(QLatin1String("--")))
        name.remove(0, 2);
    else if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    else
        return false;
    return options.contains(name.section(QLatin1Char('='), 0, 0));
}


QString VersionText()
{
    return QStringLiteral("tavo-connect ") + QCoreApplication::applicationVersion() + QLatin1Char('\n')
           + QLatin1String(AppVersion::LicenceNotice);
}

QString GeneralHelp()
{
    return QStringLiteral(
        "Usage: tavo-connect COMMAND [options] [switches]\n"
        "Reads memory modules and captures the values of measuring instruments without a window.\n"
        "\n"
        "Commands:\n"
        "  ports     the port names with their serial devices, and the serial devices of the system\n"
        "  read      reads the memory module into a .dat file and its .csv twin, or lists it\n"
        "  battery   checks the battery of the memory module\n"
        "  clear     clears the memory module (only with --yes)\n"
        "  capture   writes the values of an instrument into a CSV file as they arrive\n"
        "  stats     the statistics of the values in a saved file, with tolerance and control chart\n"
        "\n"
        "Switches, as for the windows: /ENGLISH /DEUTSCH /SPAIN /FRENCH (language of the messages),\n"
        "/NOKDOT, /NOACK, /CLEAR (the factory settings instead of the stored ones), /debug (trace file).\n"
        "Options not given come from the settings of the windows, which a command never changes.\n"
        "Exit codes: 0 success, 1 instrument, port or file failure, 2 usage error.\n"
        "\n"
        "\"tavo-connect COMMAND --help\" lists the options of a command;\n"
        "\"tavo-connect --version\" shows the version and the licence.\n"
        "Without a command the program opens its windows.\n");
}

// One command's options and what they were given.
struct CommandContext
{
    ConsoleMessages messages;
    GivenFileName fileName;
    ProgramShell shell;
    SystemClock clock;
    AppContext ctx{Seams{&messages, &fileName, &shell, &clock}};
};

int UsageError(const AppContext &ctx, const QString &text)
{
    ReportError(text + QLatin1Char('\n')
                + CliString(ctx, CliText::SeeHelp,
                            "Use \"tavo-connect --help\" for the commands and \"tavo-connect COMMAND --help\" for their options."));
    return ExitUsage;
}

// The usage error of a first argument that names no command.
int NoCommandFirst(const AppContext &ctx, const QStringList &arguments)
{
    const QString first = arguments.value(1);
    if (!first.startsWith(QLatin1Char('-')))
        return UsageError(ctx, CliString(ctx, CliText::UnknownCommand, "Unknown command:") + QStringLiteral(" \"")
                                   + first + QLatin1Char('"'));
    // Options given before their command.
    const QStringList rest = arguments.mid(1);
    const auto command = std::find_if(rest.cbegin(), rest.cend(), [](const QString &word) { return Commands.contains(word); });
    if (command != rest.cend()) {
        QStringList ordered = rest;
        ordered.removeAt(command - rest.cbegin());
        ordered.prepend(*command);
        return UsageError(ctx, CliString(ctx, CliText::CommandFirst, "The command comes first, its options after it:")
                                   + QStringLiteral(" tavo-connect ") + ordered.join(QLatin1Char(' ')));
    }
    return UsageError(ctx, CliString(ctx, CliText::UnknownSwitch, "Unknown switch:") + QStringLiteral(" \"") + first
                               + QLatin1Char('"'));
}

// A port name COM1..COM32 or a device path, normalised; empty when it is neither.
QString CheckedPort(const QString &port)
{
    const QString upper = port.trimmed().toUpper();
    static const QRegularExpression name(QStringLiteral("^COM([1-9]|[12][0-9]|3[0-2])$"));
    if (name.match(upper).hasMatch())
        return upper;
    return IsUsableDevicePath(port.trimmed()) ? port.trimmed() : QString();
}

// --port, else the stored port; false after a usage error.
bool ChoosePort(const AppContext &ctx, const CommandOptions &options, QString &port, int &exitCode)
{
    if (options.isSet(QStringLiteral("port"))) {
        const QString given = CheckedPort(options.value(QStringLiteral("port")));
        if (given.isEmpty()) {
            exitCode = UsageError(ctx, InvalidValue(ctx, QStringLiteral("port"), options.value(QStringLiteral("port")),
                                                    QStringLiteral("COM1..COM32, /dev/...")));
            return false;
        }
        port = given;
        return true;
    }
    if (PortNumberOf(port) <= 0 || port.compare(QLatin1String("COM0"), Qt::CaseInsensitive) == 0) {
        exitCode = UsageError(ctx, CliString(ctx, CliText::NoPortGiven,
                                             "No port is given. Name one with --port or choose one in the options."));
        return false;
    }
    return true;
}

int RunPorts(AppContext &ctx)
{
    PrintOut(PortListing(ctx));
    return ExitSuccess;
}

int RunReadCommand(CommandContext &run, const CommandOptions &options)
{
    AppContext &ctx = run.ctx;
    if (options.isSet(QStringLiteral("unit"))) {
        const QString unit = options.value(QStringLiteral("unit")).toLower();
        const QStringList units = {QStringLiteral("mm"), QStringLiteral("ftin"), QStringLiteral("m")};
        const qsizetype index = unit == QLatin1String("in") ? 1 : units.indexOf(unit);
        if (index < 0)
            return UsageError(ctx, InvalidValue(ctx, QStringLiteral("unit"), options.value(QStringLiteral("unit")),
                                                QStringLiteral("mm, ftin, m")));
        ctx.Unitsystem = qint16(index);
    }
    if (options.isSet(QStringLiteral("decimal"))) {
        const QString decimal = options.value(QStringLiteral("decimal")).toLower();
        if (decimal == QLatin1String("comma") || decimal == QLatin1String(","))
            ctx.Dezimalpunkt = 1;
        else if (decimal == QLatin1String("point") || decimal == QLatin1String("."))
            ctx.Dezimalpunkt = 0;
        else
            return UsageError(ctx, InvalidValue(ctx, QStringLiteral("decimal"), options.value(QStringLiteral("decimal")),
                                                QStringLiteral("comma, point")));
    }
    ReadRequest request;
    request.outFile = options.value(QStringLiteral("out"));
    request.printList = options.isSet(QStringLiteral("print-list"));
    if (options.isSet(QStringLiteral("out")) && request.outFile.trimmed().isEmpty())
        return UsageError(ctx, InvalidValue(ctx, QStringLiteral("out"), request.outFile, QStringLiteral("FILE.dat")));
    if (request.outFile.isEmpty() && !request.printList)
        return UsageError(ctx, CliString(ctx, CliText::NoOutputGiven, "Give --out FILE.dat or --print-list."));
    run.fileName.setFileName(request.outFile);
    return RunRead(ctx, run.messages, request);
}

// The broker of --mqtt with the rest of the online options' broker settings.
std::optional<MqttSettings> BrokerFromOptions(const AppContext &ctx, const CommandOptions &options)
{
    const std::optional<BrokerAddress> address = ParseBrokerAddress(options.value(QStringLiteral("mqtt")));
    if (!address)
        return std::nullopt;
    MqttSettings broker = ctx.Mqtt;
    broker.enabled = true;
    broker.host = address->host;
    broker.port = address->port.value_or(broker.tls ? MqttSettings::DefaultTlsPort : MqttSettings::DefaultPort);
    if (options.isSet(QStringLiteral("topic-prefix")))
        broker.topicPrefix = options.value(QStringLiteral("topic-prefix"));
    return broker;
}

// Each change of the outcome once on stderr, not every attempt.
void ReportBrokerOutcomes(const AppContext &ctx, MeasurementPublisher &publisher, const QString &broker)
{
    auto lastOutcome = std::make_shared<QString>();
    QObject::connect(&publisher.client(), &MqttClient::stateChanged, &publisher,
                     [&ctx, broker, lastOutcome](MqttState state, MqttFailure failure, const QString &detail) {
                         const QString outcome = MqttOutcomeText(ctx, state, failure, broker, detail);
                         if (outcome.isEmpty() || outcome == *lastOutcome)
                             return;
                         *lastOutcome = outcome;
                         PrintError(outcome + QLatin1Char('\n'));
                     });
}

int RunCaptureCommand(CommandContext &run, const CommandOptions &options)
{
    AppContext &ctx = run.ctx;
    if (options.isSet(QStringLiteral("protocol"))) {
        const QString protocol = options.value(QStringLiteral("protocol")).trimmed();
        if (protocol.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0)
            ctx.OnlineProtocol = TelegramProtocol::TextLines;
        else if (protocol != QLatin1String("1") && protocol != QLatin1String("2") && protocol != QLatin1String("3"))
            return UsageError(ctx, InvalidValue(ctx, QStringLiteral("protocol"), protocol, QStringLiteral("1, 2, 3, text")));
        else
            ctx.OnlineProtocol = ProtocolFromSetting(QStringLiteral("Protokoll_") + protocol);
    }
    if (ctx.OnlineProtocol == TelegramProtocol::None)
        return UsageError(ctx, CliString(ctx, CliText::NoProtocolGiven,
                                         "No protocol is given. Name one with --protocol or choose one in the online options."));
    const bool textLines = ctx.OnlineProtocol == TelegramProtocol::TextLines;
    if (!textLines && HasTextLineOptions(options))
        return UsageError(ctx, CliString(ctx, CliText::TextLineOptionsWithoutProtocol,
                                         "--pattern, --preset, --line-end, --decimal, --unit, --request and --interval "
                                         "need --protocol text."));
    // What the capture hands to the engine of text lines: the stored settings as the options change them.
    if (textLines) {
        if (const QString error = ApplyTextLineOptions(ctx, options, ctx.TextLines); !error.isEmpty())
            return UsageError(ctx, error);
        if (!options.isSet(QStringLiteral("parameters")))
            ctx.OnlineSettings = ctx.TextLines.portSettings;
    }
    std::optional<MonitoringInputs> monitoring;
    if (options.isSet(QStringLiteral("monitor"))) {
        if (ctx.OnlineProtocol != TelegramProtocol::Protocol2)
            return UsageError(ctx, CliString(ctx, CliText::MonitorNeedsProtocol2,
                                             "--monitor watches the instruments of the second protocol only."));
        const MonitoringStartCheck check = CheckMonitoringInputs(MonitoringInputs::FromSettings(ctx));
        if (check.wrongLimit >= 0)
            return UsageError(ctx, ctx.Text(661) + QStringLiteral(" (") + MonitoringLimitName(ctx, check.wrongLimit)
                                       + QStringLiteral(": \"") + check.inputs.limits[size_t(check.wrongLimit)]
                                       + QStringLiteral("\")"));
        monitoring = check.inputs;
    }
    if (options.isSet(QStringLiteral("parameters"))) {
        const QString parameters = options.value(QStringLiteral("parameters")).trimmed();
        if (!ParsePortSettings(parameters))
            return UsageError(ctx, InvalidValue(ctx, QStringLiteral("parameters"), parameters, QStringLiteral("9600,n,8,1")));
        ctx.OnlineSettings = parameters;
    } else if (ctx.OnlineSettings.trimmed().isEmpty()) {
        ctx.OnlineSettings = QStringLiteral("9600,n,8,1");
    }
    const QString csv = options.value(QStringLiteral("csv"));
    if (csv.trimmed().isEmpty())
        return UsageError(ctx, InvalidValue(ctx, QStringLiteral("csv"), csv, QStringLiteral("FILE.csv")));
    std::optional<qint64> count;
    if (options.isSet(QStringLiteral("count"))) {
        bool ok = false;
        const qint64 value = options.value(QStringLiteral("count")).toLongLong(&ok);
        if (!ok || value <= 0)
            return UsageError(ctx, InvalidValue(ctx, QStringLiteral("count"), options.value(QStringLiteral("count")),
                                                QStringLiteral("1, 2, 3 ...")));
        count = value;
    }
    std::optional<qint64> durationMs;
    if (options.isSet(QStringLiteral("duration"))) {
        durationMs = ParseDuration(options.value(QStringLiteral("duration")));
        if (!durationMs)
            return UsageError(ctx, InvalidValue(ctx, QStringLiteral("duration"), options.value(QStringLiteral("duration")),
                                                QStringLiteral("90s, 15m, 2h, 1h30m")));
    }
    if (options.isSet(QStringLiteral("no-ack")))
        ctx.NoAck = true;
    std::optional<MqttSettings> broker;
    if (options.isSet(QStringLiteral("topic-prefix")) && !options.isSet(QStringLiteral("mqtt")))
        return UsageError(ctx, CliString(ctx, CliText::PrefixWithoutBroker, "--topic-prefix needs --mqtt."));
    if (options.isSet(QStringLiteral("mqtt"))) {
        broker = BrokerFromOptions(ctx, options);
        if (!broker)
            return UsageError(ctx, CliString(ctx, CliText::InvalidBroker,
                                             "Give the broker as HOST or HOST:PORT (port 1 to 65535).")
                                       + QStringLiteral(" --mqtt ") + options.value(QStringLiteral("mqtt")));
    }

    SerialPort port;
    port.CommPort = std::max(1, PortNumberOf(ctx.OnlinePort));
    port.Settings = ctx.OnlineSettings;
    const QString device = DeviceForPort(ctx, ctx.OnlinePort);
    const QString label = PortLabel(ctx.OnlinePort, device);
    QString reason;
    if (!port.open(device, &reason)) {
        ReportPortError(ctx, ctx.OnlinePort, device, CliText::PortNotOpened, reason);
        return ExitDeviceFailure;
    }
    CaptureFile file(csv);
    if (!file.open()) {
        ReportError(CliString(ctx, CliText::FileNotWritten, "The file cannot be written:") + QLatin1Char(' ') + csv
                    + QStringLiteral(": ") + file.errorString());
        return ExitDeviceFailure;
    }

    std::unique_ptr<MeasurementPublisher> publisher;
    if (broker) {
        publisher = std::make_unique<MeasurementPublisher>(ctx, *broker);
        PrintError(CliString(ctx, CliText::PublishingTo, "Publishing to") + QLatin1Char(' ')
                   + QString::fromUtf8(publisher->topics().value) + QStringLiteral(" (") + BrokerName(*broker)
                   + QStringLiteral(")\n"));
        ReportBrokerOutcomes(ctx, *publisher, BrokerName(*broker));
    }

    QEventLoop loop;
    CaptureSession session(ctx, port, file, count);
    session.setPublisher(publisher.get());
    if (monitoring)
        session.monitorWith(*monitoring);
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &session, &CaptureSession::stop);
    // Waited for in steps of at most an hour: a QTimer cannot wait a month at once.
    const QDeadlineTimer deadline(durationMs.value_or(0), Qt::PreciseTimer);
    QTimer duration;
    duration.setSingleShot(true);
    duration.setTimerType(Qt::PreciseTimer);
    const auto armDuration = [&] { duration.start(int(std::min<qint64>(deadline.remainingTime(), 3600 * 1000))); };
    QObject::connect(&duration, &QTimer::timeout, &session, [&] {
        if (deadline.hasExpired())
            session.stop();
        else
            armDuration();
    });
    if (durationMs)
        armDuration();
    PrintError(CliString(ctx, CliText::WaitingForValues, "Waiting for values on") + QLatin1Char(' ') + label
               + QStringLiteral(" ...\n"));
    // The session may end already while it starts, before the loop runs.
    std::optional<int> exitCode;
    QObject::connect(&session, &CaptureSession::ended, &loop, [&](int code) {
        exitCode = code;
        loop.quit();
    });
    session.start();
    if (!exitCode)
        loop.exec();
    port.close();
    if (publisher) {
        publisher->finish();
        if (const int unsent = publisher->client().queueLength())
            PrintError(CliString(ctx, CliText::MessagesNotSent, "Messages not sent to the broker:")
                       + QStringLiteral(" %1\n").arg(unsent));
    }
    PrintError(QStringLiteral("%1 %2 %3 (%4)\n")
                   .arg(CliString(ctx, CliText::CaptureEnded, "Capture ended."),
                        CliString(ctx, CliText::ValuesWritten, "Values written:"))
                   .arg(session.valuesWritten())
                   .arg(QDir::toNativeSeparators(csv)));
    return exitCode.value_or(ExitSuccess);
}

int RunModuleCommand(CommandContext &run, const QString &command, const CommandOptions &options)
{
    AppContext &ctx = run.ctx;
    int exitCode = ExitSuccess;
    if (!ChoosePort(ctx, options, ctx.ComPort, exitCode))
        return exitCode;
    if (command == QLatin1String("read"))
        return RunReadCommand(run, options);
    if (command == QLatin1String("battery"))
        return RunBattery(ctx, run.messages);
    if (!options.isSet(QStringLiteral("yes"))) {
        ReportError(CliString(ctx, CliText::ClearNeedsYes,
                              "Clearing deletes every value stored in the memory module. Add --yes to clear it."));
        return ExitUsage;
    }
    return RunClear(ctx, run.messages);
}

} // namespace

bool IsCommandLineCall(int argc, char *argv[])
{
    if (argc < 2 || !argv[1])
        return false;
    // Anything but the windows' switches and Qt's options is a command line,
    // also a malformed one: it gets its usage error, never a window.
    const QString first = QString::fromLocal8Bit(argv[1]);
    return !first.startsWith(QLatin1Char('/')) && !IsWindowSystemOption(first);
}

int RunCommandLine(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavo-connect"));
    QCoreApplication::setApplicationVersion(QLatin1String(AppVersion::Text));
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    if (IsVersionOption(command)) {
        PrintOut(VersionText());
        return ExitSuccess;
    }

    CommandContext run;
    AppContext &ctx = run.ctx;
    ctx.ProgramDirectory = QCoreApplication::applicationDirPath();
    ctx.DataDirectory = FindDataDirectory(ctx.ProgramDirectory);
    // Only whole arguments count as switches here: a file name may hold "/debug".
    QStringList switches;
    for (const QString &argument : arguments.mid(2)) {
        if (IsKnownSwitch(argument))
            switches.append(argument);
    }
    const QString switchLine = switches.join(QLatin1Char(' '));
    const bool tracing = HasSwitch(switchLine, QStringLiteral("/debug"));
    if (!PrepareStart(ctx, switchLine, QDir::currentPath(), tracing ? QuerySystemFacts() : SystemFacts{}))
        return ExitDeviceFailure;
    Trace(ctx, QStringLiteral("Kommandozeile: ") + arguments.mid(1).join(QLatin1Char(' ')));

    if (IsHelpOption(command)) {
        PrintOut(GeneralHelp());
        return ExitSuccess;
    }
    if (!Commands.contains(command))
        return NoCommandFirst(ctx, arguments);

    CommandOptions options(command);
    if (!options.parse(arguments)) {
        // An empty argument is an unknown switch too, shown as "".
        if (options.error().isEmpty())
            return UsageError(ctx, CliString(ctx, CliText::UnknownSwitch, "Unknown switch:") + QStringLiteral(" \"")
                                       + options.unknownSwitch() + QLatin1Char('"'));
        return UsageError(ctx, options.error());
    }
    if (options.isSet(QStringLiteral("help"))) {
        PrintOut(options.helpText());
        return ExitSuccess;
    }
    if (options.isSet(QStringLiteral("version"))) {
        PrintOut(VersionText());
        return ExitSuccess;
    }

    LoadSettings(ctx);
    if (command == QLatin1String("stats"))
        return RunStatsCommand(ctx, options);
    ReadComPorts(ctx);
    if (command == QLatin1String("ports"))
        return RunPorts(ctx);
    if (command == QLatin1String("capture")) {
        int exitCode = ExitSuccess;
        if (!ChoosePort(ctx, options, ctx.OnlinePort, exitCode))
            return exitCode;
        return RunCaptureCommand(run, options);
    }
    FillTavoDeviceList(ctx);
    return RunModuleCommand(run, command, options);
}
