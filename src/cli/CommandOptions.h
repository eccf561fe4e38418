// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// True for the start-up switches that mean something without a window
// (/ENGLISH /DEUTSCH /SPAIN /FRENCH /NOKDOT /NOACK /CLEAR /debug), any case.
bool IsKnownSwitch(const QString &argument);

// The options of one command, its help text, and what a command line gave.
class CommandOptions final
{
public:
    explicit CommandOptions(const QString &command);

    // False for a usage error: error() or unknownSwitch() tells which.
    bool parse(QStringList arguments);

    QString error() const { return m_error; }
    QString unknownSwitch() const { return m_unknownSwitch; }
    // The files a command that reads files was given (stats), in their order.
    const QStringList &files() const { return m_files; }
    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString value(const QString &name) const { return m_parser.value(name); }
    QString helpText() const { return m_parser.helpText(); }

private:
    static QString Description(const QString &command);

    QCommandLineParser m_parser;
    bool m_takesFiles = false;
    QString m_error;
    QString m_unknownSwitch;
    QStringList m_files;
};
