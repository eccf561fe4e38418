// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineOptions.h"

#include <QCommandLineParser>

namespace sim {

std::optional<int> IntegerOption(const QCommandLineParser &parser, const QCommandLineOption &option, int minimum,
                                 int maximum, QString *error)
{
    if (!parser.isSet(option))
        return std::nullopt;
    const QString name = QStringLiteral("--") + option.names().constFirst();
    const QString text = parser.value(option);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        *error = QStringLiteral("%1: \"%2\" is not a whole number").arg(name, text);
        return std::nullopt;
    }
    if (value < minimum || value > maximum) {
        *error = QStringLiteral("%1: %2 is out of range (%3 to %4)").arg(name).arg(value).arg(minimum).arg(maximum);
        return std::nullopt;
    }
    return value;
}

QString ReadLineOptions(const QCommandLineParser &parser, const LineOptions &options, LineChoice &choice)
{
    QString error;
    const auto baud = IntegerOption(parser, options.baud, 50, 4000000, &error);
    if (!error.isEmpty())
        return error;
    if (parser.isSet(options.port) && parser.value(options.port).isEmpty())
        return QStringLiteral("--port: the device path is empty");
    choice.baud = baud.value_or(0);
    choice.portPath = parser.value(options.port);
    choice.logPath = parser.value(options.log);
    return QString();
}

} // namespace sim
