// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

namespace sim {

// The options every simulated instrument has: line pacing, the device to
// serve, the log file.
struct LineOptions
{
    QCommandLineOption baud{QStringLiteral("baud"),
                            QStringLiteral("Pace the line at N baud, 10 bit times a byte, both ways "
                                           "(50 to 4000000; default: no pacing)."),
                            QStringLiteral("N")};
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Serve this existing device instead of a new pseudo-terminal."),
                            QStringLiteral("PATH")};
    QCommandLineOption log{QStringLiteral("log"), QStringLiteral("Write the log to FILE instead of standard error."),
                           QStringLiteral("FILE")};

    QList<QCommandLineOption> all() const { return {baud, port, log}; }
};

struct LineChoice
{
    int baud = 0; // 0: no pacing
    QString portPath;
    QString logPath;
};

// The whole number an option holds, within [minimum, maximum]; nullopt when
// the option is not given or (with *error set) not such a number.
std::optional<int> IntegerOption(const QCommandLineParser &parser, const QCommandLineOption &option, int minimum,
                                 int maximum, QString *error);

// Reads the line options into choice; returns what is wrong, or "".
QString ReadLineOptions(const QCommandLineParser &parser, const LineOptions &options, LineChoice &choice);

} // namespace sim
