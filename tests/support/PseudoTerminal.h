// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The far end of a serial line for tests: a pseudo-terminal in raw mode.
// The program opens slavePath(); the test writes and reads the master side.
class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    void write(const QByteArray &bytes);
    // From now on write() returns when the line takes no more at once
    // instead of waiting for the reader: a flooding writer stops cleanly.
    void setNonBlockingWrites();
    // What arrived within timeoutMs (stops early once nothing more comes).
    QByteArray read(int timeoutMs = 200);
    // What has arrived already, without waiting.
    QByteArray readAvailable();
    // Hangs up the line, as an unplugged adapter does.
    void hangUp();

private:
    int m_master = -1;
    int m_slaveKeepAlive = -1;
    QString m_slavePath;
};
