// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleCommandLine.h"

#include "ImageFile.h"
#include "LineOptions.h"
#include "ValueListText.h"

#include <QCommandLineParser>

#include <algorithm>
#include <optional>

namespace sim {

namespace {

const QString Description = QStringLiteral(
    "Simulates an instrument on a serial line for Tavo Connect.\n"
    "\n"
    "  tavo-sim module --device ROW [options]   serve a memory module\n"
    "\n"
    "It opens a pseudo-terminal (or the device given with --port), prints the\n"
    "device path to open as the first line of its output, logs every command it\n"
    "receives to standard error (or --log) and runs until it gets SIGINT or\n"
    "SIGTERM. Exit codes: 0 stopped, 1 the line failed, 2 malformed options.\n"
    "\n"
    "The module answers \"$B\", \"$C\", \"$R000\" and \"$N\" (each ended by CR LF,\n"
    "a lone CR or a lone LF) with \"!\" + status letter + CR LF; data answers are\n"
    "\"!R\" + the byte as two upper-case hexadecimal digits + CR LF. \"$C\" sets\n"
    "all 1024 bytes to 00 and needs a new \"$R000\". \"$N\" before any \"$R000\",\n"
    "\"$N\" after address 1023 and any other command get \"!K\".\n"
    "\n"
    "Device rows: 0 and 1 layout A (510 values), 2 layout B, 3 layout E (count\n"
    "62, 99 or 250 in byte 4), 4 layout C, 5 layout D (250 values each).\n"
    "Without --values the image holds a fixed, varied set of values with valid\n"
    "check values.\n"
    "\n"
    "Value list: comma-separated millimetres, each followed by optional marks:\n"
    "a Flag 1 (\"A\", the default), r Flag 0 (\"R\"), n the NN mark (row 4),\n"
    "c a corrected value (row 3); e.g. \"1000, -12.5r, 0, 250n\". Rows 0, 1 and 4\n"
    "store whole millimetres, rows 2, 3 and 5 tenths.\n"
    "\n"
    "Image file: exactly 1024 raw bytes, or text of 1024 hexadecimal pairs with\n"
    "or without white space between them (\"#\" starts a comment).\n"
    "\n"
    "Faults at an address hit every read of that address.");

struct Options
{
    QCommandLineOption device{QStringLiteral("device"), QStringLiteral("Device row 0 to 5 the module identifies as."),
                              QStringLiteral("ROW")};
    QCommandLineOption count{QStringLiteral("count"),
                             QStringLiteral("Record count of a row-3 module: 62, 99 or 250 (default 250)."),
                             QStringLiteral("N")};
    QCommandLineOption values{QStringLiteral("values"), QStringLiteral("The values to store (see above)."),
                              QStringLiteral("LIST")};
    QCommandLineOption image{QStringLiteral("image"),
                             QStringLiteral("Serve this image file instead of a generated image (no --device)."),
                             QStringLiteral("FILE")};
    QCommandLineOption saveImage{QStringLiteral("save-image"),
                                 QStringLiteral("Also write the served image to FILE as 1024 raw bytes."),
                                 QStringLiteral("FILE")};
    QCommandLineOption errorLetter{QStringLiteral("error-letter"),
                                   QStringLiteral("Answer \"!\" + L + CR LF instead of the data at --error-at "
                                                  "(N, X, B, K or any other character)."),
                                   QStringLiteral("L")};
    QCommandLineOption errorAt{QStringLiteral("error-at"), QStringLiteral("Address 0 to 1023 of the error letter."),
                               QStringLiteral("ADDR")};
    QCommandLineOption silentFrom{QStringLiteral("silent-from"),
                                  QStringLiteral("Give no answer to reads of this address or beyond."),
                                  QStringLiteral("ADDR")};
    QCommandLineOption silent{QStringLiteral("silent"), QStringLiteral("Give no answer at all.")};
    QCommandLineOption split{QStringLiteral("split"),
                             QStringLiteral("Write every answer in N pieces (1 to 6), each a write of its own."),
                             QStringLiteral("N")};
    QCommandLineOption splitGap{QStringLiteral("split-gap"),
                                QStringLiteral("Pause between the pieces in milliseconds, 0 to 1000 (default 2)."),
                                QStringLiteral("MS")};
    QCommandLineOption garbageAt{QStringLiteral("garbage-at"),
                                 QStringLiteral("Answer four random bytes + CR LF, with no known status letter, "
                                                "at this address."),
                                 QStringLiteral("ADDR")};
    QCommandLineOption lowBattery{QStringLiteral("low-battery"), QStringLiteral("Answer \"$B\" with \"!B\".")};
    LineOptions line;
};

// Fills the run from the parsed options, or says what is wrong.
QString ReadModuleOptions(const QCommandLineParser &parser, const Options &options, ModuleRun &run)
{
    QString error;
    const auto integer = [&](const QCommandLineOption &option, int minimum, int maximum) {
        return IntegerOption(parser, option, minimum, maximum, &error);
    };
    const auto address = [&](const QCommandLineOption &option) { return integer(option, 0, ModuleBytes - 1); };

    const auto row = integer(options.device, 0, DeviceRowCount - 1);
    const auto count = integer(options.count, 0, 255);
    const auto errorAt = address(options.errorAt);
    const auto silentFrom = address(options.silentFrom);
    const auto garbageAt = address(options.garbageAt);
    const auto split = integer(options.split, 1, 6);
    const auto splitGap = integer(options.splitGap, 0, 1000);
    if (!error.isEmpty())
        return error;

    const bool fromFile = parser.isSet(options.image);
    if (fromFile && (row || count || parser.isSet(options.values)))
        return QStringLiteral("--image gives the whole image; leave out --device, --count and --values");
    if (!fromFile && !row)
        return QStringLiteral("give the device row with --device ROW (0 to 5), or an image with --image FILE");
    if (count && *row != 3)
        return QStringLiteral("--count applies to device row 3 only");
    if (count && !std::ranges::count(RecordCountChoices, *count))
        return QStringLiteral("--count: %1 is not one of 62, 99, 250").arg(*count);
    if (parser.isSet(options.errorLetter) != errorAt.has_value())
        return QStringLiteral("--error-letter and --error-at go together");
    if (silentFrom && parser.isSet(options.silent))
        return QStringLiteral("--silent-from and --silent exclude each other");
    LineChoice line;
    if (const QString lineError = ReadLineOptions(parser, options.line, line); !lineError.isEmpty())
        return lineError;

    ModuleFaults &faults = run.simulator.faults;
    if (errorAt) {
        const QString letter = parser.value(options.errorLetter);
        if (letter.size() != 1 || letter[0].unicode() > 0xFF || letter[0] == QLatin1Char('\r')
            || letter[0] == QLatin1Char('\n'))
            return QStringLiteral("--error-letter: \"%1\" is not one character (and no line end)").arg(letter);
        faults.errorAt = errorAt;
        faults.errorLetter = letter[0].toLatin1();
    }
    faults.silentFrom = silentFrom;
    faults.silent = parser.isSet(options.silent);
    faults.garbageAt = garbageAt;
    faults.splitPieces = split.value_or(1);
    faults.lowBattery = parser.isSet(options.lowBattery);
    run.simulator.splitGapMs = splitGap.value_or(run.simulator.splitGapMs);
    run.simulator.baud = line.baud;
    run.simulator.portPath = line.portPath;
    run.saveImagePath = parser.value(options.saveImage);
    run.logPath = line.logPath;

    if (fromFile) {
        const QString path = parser.value(options.image);
        const auto image = LoadImageFile(path, &error);
        if (!image)
            return QStringLiteral("--image: ") + error;
        run.simulator.image = *image;
        run.description = QStringLiteral("image file ") + path;
        return QString();
    }

    ModuleRequest request;
    request.row = *row;
    request.count = count.value_or(DefaultRecordCount);
    if (parser.isSet(options.values)) {
        const auto values = ParseValueList(parser.value(options.values), &error);
        if (!values)
            return QStringLiteral("--values: ") + error;
        request.values = *values;
    }
    const auto module = GenerateModule(request, &error);
    if (!module)
        return QStringLiteral("--values: ") + error;
    run.simulator.image = module->image;
    run.description = QStringLiteral("device row %1, layout %2, %3 values")
                          .arg(module->device.row)
                          .arg(LayoutName(module->device.layout))
                          .arg(module->values.size());
    if (module->device.layout == Layout::E)
        run.description += QStringLiteral(", count %1").arg(module->count);
    return QString();
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("module: serve a memory module."),
                                 QStringLiteral("module"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const Options options;
    parser.addOptions({options.device, options.count, options.values, options.image, options.saveImage,
                       options.errorLetter, options.errorAt, options.silentFrom, options.silent, options.split,
                       options.splitGap, options.garbageAt, options.lowBattery});
    parser.addOptions(options.line.all());

    CommandLine result;
    const bool parsed = parser.parse(arguments);
    const QStringList commands = parser.positionalArguments();
    if (!commands.isEmpty() && commands.constFirst() != QLatin1String("module")) {
        result.text = QStringLiteral("unknown command \"%1\"; the command is \"module\"").arg(commands.constFirst());
        return result;
    }
    if (parsed && commands.size() > 1) {
        result.text = QStringLiteral("unexpected argument \"%1\"").arg(commands.at(1));
        return result;
    }
    if (!parsed) {
        result.text = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::ShowHelp;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
        return result;
    }
    if (commands.isEmpty()) {
        result.text = QStringLiteral("no command given; use \"tavo-sim module --device ROW\"");
        return result;
    }
    result.text = ReadModuleOptions(parser, options, result.run);
    if (result.text.isEmpty())
        result.action = CommandLine::Action::Run;
    return result;
}

} // namespace sim
