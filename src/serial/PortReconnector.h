// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class SerialPort;

// Opens a port again by itself once its device is lost (an adapter pulled
// out, a hub reset): once a second, the same device with the same parameter
// string, until it opens or the owner closes or opens the port itself
// (another port chosen, a mode switch, the end of the program).
class PortReconnector final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortReconnector)

public:
    explicit PortReconnector(SerialPort &port, QObject *parent = nullptr);

    static constexpr int RetryIntervalMs = 1000;

    bool waiting() const { return m_retry.isActive(); }
    // The device waited for; empty when none is.
    QString device() const { return waiting() ? m_device : QString(); }
    // Open attempts since the device was lost.
    int attempts() const { return m_attempts; }
    // Ends the wait without opening anything.
    void stop();

Q_SIGNALS:
    void waitingForDevice(const QString &reason);
    void reconnected();
    // The owner ended the wait (or stop() did).
    void waitAbandoned();

private:
    void deviceLost(const QString &reason);
    void tryToOpen();

    SerialPort &m_port;
    QTimer m_retry;
    QString m_device;
    int m_attempts = 0;
    bool m_opening = false;
};
