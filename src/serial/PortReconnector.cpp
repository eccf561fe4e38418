// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortReconnector.h"

#include "SerialPort.h"

PortReconnector::PortReconnector(SerialPort &port, QObject *parent)
    : QObject(parent)
    , m_port(port)
{
    m_retry.setInterval(RetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &PortReconnector::tryToOpen);
    connect(&m_port, &SerialPort::lost, this, &PortReconnector::deviceLost);
    connect(&m_port, &SerialPort::closedByOwner, this, [this] {
        if (!m_opening)
            stop();
    });
}

void PortReconnector::stop()
{
    if (!m_retry.isActive())
        return;
    m_retry.stop();
    Q_EMIT waitAbandoned();
}

void PortReconnector::deviceLost(const QString &reason)
{
    m_device = m_port.device();
    m_attempts = 0;
    m_retry.start();
    Q_EMIT waitingForDevice(reason);
}

void PortReconnector::tryToOpen()
{
    ++m_attempts;
    m_opening = true;
    const bool opened = m_port.open(m_device);
    m_opening = false;
    if (!opened)
        return;
    m_retry.stop();
    Q_EMIT reconnected();
}
