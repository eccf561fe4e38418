// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandOptions.h"

#include <QCommandLineOption>

#include <algorithm>

namespace {

// The start-up switches that mean something without a window.
const QStringList KnownSwitches = {QStringLiteral("/ENGLISH"), QStringLiteral("/DEUTSCH"), QStringLiteral("/SPAIN"),
                                   QStringLiteral("/FRENCH"),  QStringLiteral("/NOKDOT"),  QStringLiteral("/NOACK"),
                                   QStringLiteral("/CLEAR"),   QStringLiteral("/debug")};

} // namespace

bool IsKnownSwitch(const QString &argument)
{
    return std::any_of(KnownSwitches.begin(), KnownSwitches.end(),
                       [&](const QString &known) { return known.compare(argument, Qt::CaseInsensitive) == 0; });
}

CommandOptions::CommandOptions(const QString &command)
{
    m_parser.setApplicationDescription(Description(command));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addPositionalArgument(command, QStringLiteral("The command."), command);
    m_takesFiles = command == QLatin1String("stats");
    if (m_takesFiles)
        m_parser.addPositionalArgument(QStringLiteral("FILE"),
                                       QStringLiteral("A saved file of measured values: the online list's CSV or a "
                                                      "capture's, or an offline .dat file or its .csv twin."));
    m_parser.addPositionalArgument(QStringLiteral("switches"), QStringLiteral("Start-up switches such as /DEUTSCH."),
                                   QStringLiteral("[switches]"));
    const auto add = [this](const QString &name, const QString &description, const QString &value = QString()) {
        m_parser.addOption(QCommandLineOption(name, description, value));
    };
    if (command != QLatin1String("ports") && command != QLatin1String("stats"))
        add(QStringLiteral("port"),
            QStringLiteral("Port name COM1..COM32 (its device as the options assign it) or a device path. "
                           "Default: the port of the settings."),
            QStringLiteral("COMn"));
    if (command == QLatin1String("read")) {
        add(QStringLiteral("unit"), QStringLiteral("Unit of the values: mm, ftin (feet and inches) or m. Default: the settings."),
            QStringLiteral("unit"));
        add(QStringLiteral("decimal"), QStringLiteral("Decimal character: comma or point. Default: the settings."),
            QStringLiteral("comma|point"));
        add(QStringLiteral("out"), QStringLiteral("The .dat file to write; its .csv twin is written beside it. "
                                                  "Existing files are replaced."),
            QStringLiteral("FILE.dat"));
        add(QStringLiteral("print-list"), QStringLiteral("Write the value list to stdout."));
    } else if (command == QLatin1String("clear")) {
        add(QStringLiteral("yes"), QStringLiteral("Confirms that every value in the module is to be deleted."));
    } else if (command == QLatin1String("stats")) {
        add(QStringLiteral("lower"), QStringLiteral("Lower limit of the tolerance (\".\" or \",\" as the decimal point)."),
            QStringLiteral("L"));
        add(QStringLiteral("upper"), QStringLiteral("Upper limit of the tolerance."), QStringLiteral("U"));
        add(QStringLiteral("subgroup"),
            QStringLiteral("Subgroup size: 1 for single values (individuals and moving range chart, the default), "
                           "2 to 10 for subgroups of consecutive values (X-bar and R chart)."),
            QStringLiteral("N"));
        add(QStringLiteral("json"), QStringLiteral("Print one JSON object instead of the table."));
    } else if (command == QLatin1String("capture")) {
        add(QStringLiteral("protocol"),
            QStringLiteral("Telegram protocol 1, 2 or 3, or text: one line of text per value, read as the options below "
                           "say. Default: the settings."),
            QStringLiteral("1|2|3|text"));
        add(QStringLiteral("parameters"),
            QStringLiteral("Port parameters such as 9600,n,8,1. Default: the settings, else 9600,n,8,1."),
            QStringLiteral("baud,parity,data,stop"));
        add(QStringLiteral("csv"), QStringLiteral("The CSV file the values are appended to, one record each."),
            QStringLiteral("FILE.csv"));
        add(QStringLiteral("count"), QStringLiteral("End after this many values."), QStringLiteral("N"));
        add(QStringLiteral("duration"), QStringLiteral("End after this time, e.g. 90s, 15m, 2h or 1h30m."),
            QStringLiteral("time"));
        add(QStringLiteral("no-ack"), QStringLiteral("Do not acknowledge the values (protocol 3), as /NOACK."));
        add(QStringLiteral("mqtt"),
            QStringLiteral("Also publish each value to this MQTT broker (port 1883, 8883 with TLS). User, password, "
                           "TLS and client id: the online options."),
            QStringLiteral("HOST[:PORT]"));
        add(QStringLiteral("topic-prefix"), QStringLiteral("First levels of the topics. Default: the online options, else tavo."),
            QStringLiteral("P"));
        add(QStringLiteral("monitor"),
            QStringLiteral("Protocol 2: watch the limits stored by the online window, with its actions and log file; "
                           "each event is told on stderr."));
        // The text-line protocol; each defaults to the online options' page "Text lines".
        add(QStringLiteral("preset"),
            QStringLiteral("Text lines: a common form of line, which fills the expression: number, number-unit, "
                           "balance (\"ST,GS,+  12.345 g\"), comma-field:N or semicolon-field:N (the Nth field)."),
            QStringLiteral("NAME"));
        add(QStringLiteral("pattern"),
            QStringLiteral("Text lines: a regular expression with a group named value and optionally one named unit, "
                           "e.g. \"^W(?<value>[-+]?[0-9.]+) *(?<unit>g)$\"; it replaces the preset's."),
            QStringLiteral("RE"));
        add(QStringLiteral("line-end"),
            QStringLiteral("Text lines: what ends a line: cr, lf, crlf or one character (also as an escape such as \\x03)."),
            QStringLiteral("cr|lf|crlf|CHAR"));
        add(QStringLiteral("decimal"), QStringLiteral("Text lines: the instrument's decimal mark."),
            QStringLiteral("point|comma|any"));
        add(QStringLiteral("unit"), QStringLiteral("Text lines: the unit of a line that has none."), QStringLiteral("U"));
        add(QStringLiteral("request"),
            QStringLiteral("Text lines: what asks the instrument for a value, with \\r \\n \\t \\xHH escapes."),
            QStringLiteral("TEXT"));
        add(QStringLiteral("interval"),
            QStringLiteral("Text lines: seconds between two requests, 0 to 86400."), QStringLiteral("SECONDS"));
    }
}

bool CommandOptions::parse(QStringList arguments)
{
    // The help names the program as users call it, not by its path.
    if (!arguments.isEmpty())
        arguments.first() = QStringLiteral("tavo-connect");
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return false;
    }
    const QStringList positional = m_parser.positionalArguments();
    for (qsizetype i = 1; i < positional.size(); ++i) {
        if (IsKnownSwitch(positional.at(i)))
            continue;
        if (m_takesFiles) {
            m_files.append(positional.at(i));
            continue;
        }
        m_unknownSwitch = positional.at(i);
        return false;
    }
    return true;
}

QString CommandOptions::Description(const QString &command)
{
    if (command == QLatin1String("ports"))
        return QStringLiteral("Lists the port names with the serial devices they use, and the system's serial devices.");
    if (command == QLatin1String("read"))
        return QStringLiteral("Reads the memory module and writes the .dat file and its .csv twin as the offline "
                              "window saves them. Progress goes to stderr.");
    if (command == QLatin1String("battery"))
        return QStringLiteral("Checks the battery of the memory module.");
    if (command == QLatin1String("clear"))
        return QStringLiteral("Clears the memory module: every value stored in it is deleted.");
    if (command == QLatin1String("stats"))
        return QStringLiteral("The statistics of the values in a file: n, mean, standard deviation, extremes, median; "
                              "with a tolerance the values outside it and Cp, Cpk, Pp, Ppk; the control chart's "
                              "limits and the points out of control. A dash (null in JSON) marks a figure there are too "
                              "few values for. Exit codes: 0 success, 1 file not readable, 2 usage error.");
    return QStringLiteral("Writes the values of an instrument into a CSV file as they arrive, one record each, "
                          "and echoes each list line to stdout. Ctrl+C ends it with the file complete.");
}
