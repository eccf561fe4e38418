// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineCommandLine.h"

#include "LineOptions.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace sim {

namespace {

const QString Description = QStringLiteral(
    "Simulates an online instrument on a serial line for Tavo Connect.\n"
    "\n"
    "  tavo-sim online --protocol 1|2|3|text [options]\n"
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
    "Text: one line of text per value, then the line end (--line-end, CR LF\n"
    "unless given). The line is that of --preset, or --line with a placeholder:\n"
    "{value} is the sign and the value with --decimals decimals and a decimal\n"
    "point, {value,} the same with a decimal comma, {value:W} or {value,:W}\n"
    "pads it to W characters with blanks after the sign. Presets:\n"
    "  number             \"+12.345\"\n"
    "  number-unit        \"+12.345 mm\" (without --preset and --line)\n"
    "  balance            \"ST,GS,+  12.345 g\"\n"
    "  comma-field:N      \"F1,F2,+12.345 mm,OK\" (the value in field N, here 3)\n"
    "  semicolon-field:N  \"F1;+12,345 mm;OK\" (here 2)\n"
    "With --request, a value is sent only when that text arrives (it may come\n"
    "in pieces), never at the interval.\n"
    "\n"
    "Values: comma-separated millimetres, sent in turn and over again; without\n"
    "--values a slow sine of 12.5 mm amplitude over 40 values.");

struct Options
{
    QCommandLineOption protocol{QStringLiteral("protocol"),
                                QStringLiteral("Telegram protocol: 1, 2 or 3, or text (a line of text per value)."),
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
    QCommandLineOption preset{QStringLiteral("preset"),
                              QStringLiteral("Text: the form of the lines: number, number-unit, balance, "
                                             "comma-field[:N] or semicolon-field[:N]."),
                              QStringLiteral("NAME")};
    QCommandLineOption textLine{QStringLiteral("line"),
                                QStringLiteral("Text: the line, with a placeholder {value}, {value,} or {value:W}."),
                                QStringLiteral("TEXT")};
    QCommandLineOption lineEnd{QStringLiteral("line-end"),
                               QStringLiteral("Text: cr, lf, crlf (default) or one character, also as \\xHH."),
                               QStringLiteral("END")};
    QCommandLineOption decimals{QStringLiteral("decimals"), QStringLiteral("Text: decimals of the value, 0 to 9 "
                                                                           "(default 3)."),
                                QStringLiteral("N")};
    QCommandLineOption request{QStringLiteral("request"),
                               QStringLiteral("Text: send a value only when this arrives (\\r \\n \\t \\xHH escapes)."),
                               QStringLiteral("TEXT")};
    LineOptions line;

    QList<QCommandLineOption> textOptions() const { return {preset, textLine, lineEnd, decimals, request}; }
};

// \r \n \t \\ and \xHH as their characters; any other backslash as it is.
QByteArray Unescaped(const QString &text)
{
    QByteArray bytes;
    const QByteArray latin = text.toLatin1();
    for (qsizetype i = 0; i < latin.size(); ++i) {
        const char next = i + 1 < latin.size() ? latin[i + 1] : '\0';
        if (latin[i] != '\\' || next == '\0') {
            bytes += latin[i];
        } else if (next == 'r' || next == 'n' || next == 't' || next == '\\') {
            bytes += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
            ++i;
        } else if (next == 'x' && i + 3 < latin.size() && std::isxdigit(uchar(latin[i + 2]))
                   && std::isxdigit(uchar(latin[i + 3]))) {
            bytes += char(latin.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            bytes += latin[i];
        }
    }
    return bytes;
}

std::optional<QByteArray> LineEndBytes(const QString &text)
{
    const QString name = text.toLower();
    if (name == QLatin1String("cr"))
        return QByteArray("\r");
    if (name == QLatin1String("lf"))
        return QByteArray("\n");
    if (name == QLatin1String("crlf"))
        return QByteArray("\r\n");
    const QByteArray character = Unescaped(text);
    if (character.size() != 1)
        return std::nullopt;
    return character;
}

QString ReadTextOptions(const QCommandLineParser &parser, const Options &options, OnlineOptions &engine)
{
    if (parser.isSet(options.preset) && parser.isSet(options.textLine))
        return QStringLiteral("give --preset or --line, not both");
    if (parser.isSet(options.preset)) {
        const auto line = OnlineEngine::textPresetLine(parser.value(options.preset));
        if (!line)
            return QStringLiteral("--preset: \"%1\" is none of number, number-unit, balance, comma-field[:N], "
                                  "semicolon-field[:N] (N 1 to 99)")
                .arg(parser.value(options.preset));
        engine.textLine = *line;
    }
    if (parser.isSet(options.textLine)) {
        engine.textLine = Unescaped(parser.value(options.textLine));
        if (!engine.textLine.contains("{value"))
            return QStringLiteral("--line: the line has no placeholder {value}");
    }
    if (parser.isSet(options.lineEnd)) {
        const auto end = LineEndBytes(parser.value(options.lineEnd));
        if (!end)
            return QStringLiteral("--line-end: \"%1\" is none of cr, lf, crlf or one character")
                .arg(parser.value(options.lineEnd));
        engine.lineEnd = *end;
    }
    QString error;
    engine.decimals = IntegerOption(parser, options.decimals, 0, 9, &error).value_or(engine.decimals);
    if (!error.isEmpty())
        return error;
    engine.request = Unescaped(parser.value(options.request));
    if (parser.isSet(options.request) && engine.request.isEmpty())
        return QStringLiteral("--request: the request is empty");
    return QString();
}

// "1", "2", "3" or "text".
std::optional<OnlineProtocol> ProtocolOption(const QCommandLineParser &parser, const Options &options, QString *error)
{
    if (parser.value(options.protocol).trimmed().compare(QLatin1String("text"), Qt::CaseInsensitive) == 0)
        return OnlineProtocol::Text;
    const auto number = IntegerOption(parser, options.protocol, 1, 3, error);
    if (!number)
        return std::nullopt;
    return OnlineProtocol(*number);
}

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
    const auto protocol = ProtocolOption(parser, options, &error);
    const auto interval = integer(options.interval, 1, 3600000);
    const auto count = integer(options.count, 0, 1000000000);
    if (!error.isEmpty())
        return error;
    if (!protocol)
        return QStringLiteral("give the protocol with --protocol 1, 2, 3 or text");
    if (parser.isSet(options.requireAck) && *protocol != OnlineProtocol::Three)
        return QStringLiteral("--require-ack applies to protocol 3 only");
    const QList<QCommandLineOption> textOptions = options.textOptions();
    const bool textOptionGiven = std::any_of(textOptions.begin(), textOptions.end(),
                                             [&](const QCommandLineOption &option) { return parser.isSet(option); });
    if (textOptionGiven && *protocol != OnlineProtocol::Text)
        return QStringLiteral("--preset, --line, --line-end, --decimals and --request apply to --protocol text only");
    LineChoice line;
    if (const QString lineError = ReadLineOptions(parser, options.line, line); !lineError.isEmpty())
        return lineError;

    OnlineOptions &engine = run.simulator.engine;
    engine.protocol = *protocol;
    if (const QString textError = ReadTextOptions(parser, options, engine); !textError.isEmpty())
        return textError;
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
    const auto shown = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes).replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    };
    const QString what = engine.protocol == OnlineProtocol::Text
                             ? QStringLiteral("text lines \"") + shown(engine.textLine + engine.lineEnd) + QLatin1Char('"')
                             : QStringLiteral("protocol %1").arg(int(engine.protocol));
    const QString when = engine.request.isEmpty()
                             ? QStringLiteral("a value every %1 ms").arg(engine.intervalMs)
                             : QStringLiteral("a value on each request \"") + shown(engine.request) + QLatin1Char('"');
    run.description = QStringLiteral("%1, %2, %3%4")
                          .arg(what, when,
                               engine.values.isEmpty() ? QStringLiteral("default values")
                                                       : QStringLiteral("%1 values").arg(engine.values.size()),
                               count ? QStringLiteral(", %1 in all").arg(*count) : QString());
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
    parser.addOptions(options.textOptions());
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
                          "  tavo-sim online --protocol 1|2|3|text [--interval MS] [--values LIST] [--count N]\n"
                          "                  [--baud N] [--port PATH] [--log FILE] [--require-ack]\n"
                          "                  [--preset NAME | --line TEXT] [--line-end END] [--decimals N]\n"
                          "                  [--request TEXT]\n"
                          "      serve an online instrument; \"tavo-sim online --help\" tells more.\n");
}

} // namespace sim
