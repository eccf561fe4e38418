// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineCommandLine.h"

#include "LineOptions.h"

#include <QCommandLineParser>

#include <cmath>
#include <optional>

namespace sim {

namespace {

const QString Description = QStringLiteral(
    "Simulates an online instrument on a serial line for Tavo Connect.\n"
    "\n"
    "  tavo-sim online --protocol 1|2|3 [options]\n"
    "\n"
    "It opens a pseudo-terminal (or the device given with --port), prints the\n"
    "device path to open as the first line of its output, sends values at the\n"
    "interval (on a pseudo-terminal only while the program has it open, the\n"
    "first one as it opens), logs what it sends and gets to standard error (or\n"
    "--log) and runs until it gets SIGINT or SIGTERM. Exit codes: 0 stopped,\n"
    "1 the line failed, 2 malformed options.\n"
    "\n"
    "Protocol 1: CR LF once, then every value as sign, four or more integer\n"
    "digits, two decimals, \"mm\", CR LF: \"+0012.34mm\\r\\n\".\n"
    "Protocol 2: values \"dmm\" + sign + four digits in tenths of a millimetre\n"
    "+ LF CR (\"dmm+0123\\n\\r\"), \"Z dmm...\" while a zero offset is active.\n"
    "Device commands (ended by LF or CR, NUL ignored) and their answers:\n"
    "  M      the next value (also at rest; not counted by --count)\n"
    "  GR     \"GR\" + status; rest, zero offset ended\n"
    "  FR1    echo; rest: no timed values\n"
    "  FR0    echo; timed values again\n"
    "  FA1    echo                    FA0    echo\n"
    "  K0B0   echo; off: only K070 is answered, no values\n"
    "  K130   echo; zero offset active until GR\n"
    "  K070   status; on\n"
    "The status is \"LASEMP 0000000 L800 V2.13\" + LF CR; echoes are the command\n"
    "+ LF CR. The device starts on and not at rest, so timed values flow.\n"
    "Protocol 3: STX + channel \"A\" + sign + four or more integer digits, two\n"
    "decimals, \"mm\", CR (\"\\x02A+0012.34mm\\r\"); every acknowledgement STX\n"
    "\"ACK\" ETX is counted.\n"
    "\n"
    "Values: comma-separated millimetres, sent in turn and over again; without\n"
    "--values a slow sine of 12.5 mm amplitude over 40 values.");

struct Options
{
    QCommandLineOption protocol{QStringLiteral("protocol"), QStringLiteral("Telegram protocol: 1, 2 or 3."),
                                QStringLiteral("N")};
    QCommandLineOption interval{QStringLiteral("interval"),
                                QStringLiteral("Milliseconds between values, 1 to 3600000 (default 500)."),
                                QStringLiteral("MS")};
    QCommandLineOption values{QStringLiteral("values"),
                              QStringLiteral("Comma-separated millimetres to send, e.g. \"12.34,-0.5,3\"."),
                              QStringLiteral("LIST")};
    QCommandLineOption count{QStringLiteral("count"),
                             QStringLiteral("Stop sending timed values after N (default: no end)."),
                             QStringLiteral("N")};
    QCommandLineOption requireAck{QStringLiteral("require-ack"),
                                  QStringLiteral("Protocol 3: send the next value only once the last is "
                                                 "acknowledged.")};
    LineOptions line;
};

std::optional<QList<double>> Millimetres(const QString &text, QString *error)
{
    QList<double> values;
    const QStringList items = text.split(QLatin1Char(','));
    for (int i = 0; i < items.size(); ++i) {
        bool ok = false;
        const double value = items[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::abs(value) >= 100000.0) {
            *error = QStringLiteral("--values: value %1 \"%2\" is not a number of millimetres below 100000")
                         .arg(i + 1)
                         .arg(items[i].trimmed());
            return std::nullopt;
        }
        values.append(value);
    }
    return values;
}

QString ReadOnlineOptions(const QCommandLineParser &parser, const Options &options, OnlineRun &run)
{
    QString error;
    const auto integer = [&](const QCommandLineOption &option, int minimum, int maximum) {
        return IntegerOption(parser, option, minimum, maximum, &error);
    };
    const auto protocol = integer(options.protocol, 1, 3);
    const auto interval = integer(options.interval, 1, 3600000);
    const auto count = integer(options.count, 0, 1000000000);
    if (!error.isEmpty())
        return error;
    if (!protocol)
        return QStringLiteral("give the protocol with --protocol 1, 2 or 3");
    if (parser.isSet(options.requireAck) && *protocol != 3)
        return QStringLiteral("--require-ack applies to protocol 3 only");
    LineChoice line;
    if (const QString lineError = ReadLineOptions(parser, options.line, line); !lineError.isEmpty())
        return lineError;

    OnlineOptions &engine = run.simulator.engine;
    engine.protocol = OnlineProtocol(*protocol);
    engine.intervalMs = interval.value_or(engine.intervalMs);
    engine.count = count;
    engine.requireAck = parser.isSet(options.requireAck);
    if (parser.isSet(options.values)) {
        const auto values = Millimetres(parser.value(options.values), &error);
        if (!values)
            return error;
        engine.values = *values;
    }
    run.simulator.baud = line.baud;
    run.simulator.portPath = line.portPath;
    run.logPath = line.logPath;
    run.description = QStringLiteral("protocol %1, a value every %2 ms, %3%4")
                          .arg(*protocol)
                          .arg(engine.intervalMs)
                          .arg(engine.values.isEmpty() ? QStringLiteral("default values")
                                                       : QStringLiteral("%1 values").arg(engine.values.size()))
                          .arg(count ? QStringLiteral(", %1 in all").arg(*count) : QString());
    if (engine.requireAck)
        run.description += QStringLiteral(", each after the last ACK");
    return QString();
}

} // namespace

bool IsOnlineCommand(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            return arguments[i] == QLatin1String("online");
    }
    return false;
}

OnlineCommandLine ParseOnlineCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("online: serve an online instrument."),
                                 QStringLiteral("online"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const Options options;
    parser.addOptions({options.protocol, options.interval, options.values, options.count, options.requireAck});
    parser.addOptions(options.line.all());

    OnlineCommandLine result;
    if (!parser.parse(arguments)) {
        result.text = parser.errorText();
        return result;
    }
    const QStringList commands = parser.positionalArguments();
    if (commands.size() > 1) {
        result.text = QStringLiteral("unexpected argument \"%1\"").arg(commands.at(1));
        return result;
    }
    if (parser.isSet(help)) {
        result.action = OnlineCommandLine::Action::ShowHelp;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = OnlineCommandLine::Action::ShowVersion;
        return result;
    }
    result.text = ReadOnlineOptions(parser, options, result.run);
    if (result.text.isEmpty())
        result.action = OnlineCommandLine::Action::Run;
    return result;
}

QString OnlineCommandSummary()
{
    return QStringLiteral("\n"
                          "  tavo-sim online --protocol 1|2|3 [--interval MS] [--values LIST] [--count N]\n"
                          "                  [--baud N] [--port PATH] [--log FILE] [--require-ack]\n"
                          "      serve an online instrument; \"tavo-sim online --help\" tells more.\n");
}

} // namespace sim
