// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        hangUp();
        return;
    }
    m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    // Raw line discipline: no echo, no line-end translation.
    m_slaveKeepAlive = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    termios mode{};
    if (m_slaveKeepAlive >= 0 && tcgetattr(m_slaveKeepAlive, &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(m_slaveKeepAlive, TCSANOW, &mode);
    }
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
}

void PseudoTerminal::write(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (m_master >= 0 && written < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
}

void PseudoTerminal::setNonBlockingWrites()
{
    if (m_master >= 0)
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

QByteArray PseudoTerminal::read(int timeoutMs)
{
    QByteArray received;
    pollfd descriptor{m_master, POLLIN, 0};
    while (m_master >= 0 && poll(&descriptor, 1, received.isEmpty() ? timeoutMs : 20) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    return received;
}

QByteArray PseudoTerminal::readAvailable()
{
    QByteArray received;
    pollfd descriptor{m_master, POLLIN, 0};
    while (m_master >= 0 && poll(&descriptor, 1, 0) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    return received;
}

void PseudoTerminal::hangUp()
{
    if (m_slaveKeepAlive >= 0)
        ::close(m_slaveKeepAlive);
    if (m_master >= 0)
        ::close(m_master);
    m_slaveKeepAlive = -1;
    m_master = -1;
}
