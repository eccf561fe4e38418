// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A headless sway for one test, with a foot terminal in it that writes every
// character typed into it to a file as it comes (no line editing, no echo;
// Enter arrives as a line end, Tab as a tab). sway refuses to run as root: as
// root it runs as an unprivileged user of its own, which is made when
// missing, in a runtime folder that belongs to that user. The test process
// reaches it through WAYLAND_DISPLAY, which start() sets to the socket's path.
class HeadlessSway
{
public:
    HeadlessSway();
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway &) = delete;
    HeadlessSway &operator=(const HeadlessSway &) = delete;

    // Empty when sway and foot are there to run; else why not.
    static QString missingTools();

    // Starts sway and the terminal and waits until the terminal has the
    // keyboard focus. False with error() set when that fails.
    bool start();
    QString error() const { return m_error; }

    // Switches every keyboard of the seat to an xkb layout ("us", "de").
    bool setLayout(const QString &layout);
    // What the terminal received so far.
    QByteArray typed() const;
    // Waits until typed() holds at least lines line ends.
    bool waitForLines(int lines, int timeoutMs = 10000) const;
    QString socketPath() const { return m_socket; }

private:
    QStringList asUser(const QStringList &command) const;
    QProcessEnvironment userEnvironment() const;
    bool swaymsg(const QStringList &arguments, QByteArray *output = nullptr) const;
    bool terminalFocused() const;

    QTemporaryDir m_runtime;
    QString m_user;
    QString m_socket;
    QString m_ipcSocket;
    QString m_typedFile;
    QString m_error;
    std::unique_ptr<QProcess> m_sway;
    std::unique_ptr<QProcess> m_terminal;
};
