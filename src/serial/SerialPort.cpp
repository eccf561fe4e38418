// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SerialPort.h"

#include "PortSettings.h"
#include "TextRoutines.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalBlocker>

#include <utility>

SerialPort::SerialPort(QObject *parent)
    : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        if (RThreshold > 0) {
            CommEvent = 2;
            Q_EMIT OnComm();
        }
    });
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::handleError);
    // Reading from the system pauses while this much waits unread, so a flood
    // cannot fill the memory or keep the event loop reading.
    m_port.setReadBufferSize(StepInputLimit);
}

SerialPort::~SerialPort() = default;

bool SerialPort::open(const QString &device, QString *reason)
{
    close();
    m_device = device;
    const auto settings = ParsePortSettings(Settings);
    if (!settings) {
        if (reason)
            *reason = QStringLiteral("Invalid port settings \"%1\" (expected e.g. 9600,n,8,1).").arg(QuoteForMessage(Settings));
        return false;
    }
    m_port.setPortName(device);
    m_port.setBaudRate(settings->baudRate);
    m_port.setParity(settings->parity);
    m_port.setDataBits(settings->dataBits);
    m_port.setStopBits(settings->stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (reason)
            *reason = ReasonFor(m_port.error(), m_port.errorString(), device);
        m_port.clearError();
        return false;
    }
    return true;
}

void SerialPort::close()
{
    m_leftover.clear();
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    Q_EMIT closedByOwner();
}

void SerialPort::Output(const QString &text)
{
    if (!m_port.isOpen())
        return;
    m_port.write(text.toLatin1());
    // Out now, not when the event loop next runs: callers may wait blocking.
    m_port.flush();
}

QString SerialPort::Input()
{
    const QString leftover = takeLeftover();
    if (!m_port.isOpen())
        return leftover;
    pullWaitingInput();
    return leftover + QString::fromLatin1(m_port.readAll());
}

QString SerialPort::InputForStep()
{
    QElapsedTimer reading;
    reading.start();
    QString arrived = takeLeftover();
    while (arrived.size() < StepInputLimit && reading.elapsed() < StepTimeLimitMs && InBufferCount() > 0)
        arrived += QString::fromLatin1(m_port.read(StepInputLimit - arrived.size()));
    return arrived;
}

int SerialPort::InBufferCount()
{
    pullWaitingInput();
    return static_cast<int>(m_leftover.size() + m_port.bytesAvailable());
}

QString SerialPort::takeLeftover()
{
    return QString::fromLatin1(std::exchange(m_leftover, QByteArray()));
}

int SerialPort::OutBufferCount() const
{
    return static_cast<int>(m_port.bytesToWrite());
}

void SerialPort::pullWaitingInput()
{
    if (!m_port.isOpen())
        return;
    // Characters that arrived while the event loop did not run are still with
    // the system; fetch them without raising a nested receive event.
    {
        const QSignalBlocker blocker(m_port);
        while (m_port.waitForReadyRead(0)) {
        }
    }
    // The blocker also held back the report of a device lost meanwhile.
    if (const QSerialPort::SerialPortError error = m_port.error(); error == QSerialPort::TimeoutError)
        m_port.clearError();
    else if (error != QSerialPort::NoError)
        handleError(error);
}

void SerialPort::handleError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError: // clearError() reports this too
        return;
    case QSerialPort::TimeoutError:
    case QSerialPort::UnsupportedOperationError: // pin signals on a pseudo-terminal
        // While opening it is the reason a device is no serial line: open()
        // takes its text first.
        if (m_port.isOpen())
            m_port.clearError();
        return;
    case QSerialPort::ResourceError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::OpenError:
    case QSerialPort::NotOpenError:
    case QSerialPort::UnknownError:
        break;
    }
    if (!m_port.isOpen() || m_losing)
        return; // open() reports its own failure
    m_losing = true;
    const QString reason = ReasonFor(error, m_port.errorString(), m_device);
    // Values that came before the loss are the user's too: only what was
    // buffered, without asking the failed device again.
    m_leftover += m_port.read(m_port.bytesAvailable());
    m_port.close();
    m_port.clearError();
    m_losing = false;
    Q_EMIT lost(reason);
}

QString SerialPort::ReasonFor(QSerialPort::SerialPortError error, const QString &errorText, const QString &device)
{
    QString reason = QStringLiteral("%1: %2").arg(QuoteForMessage(device), errorText);
#ifdef Q_OS_LINUX
    if (error == QSerialPort::PermissionError) {
        const QString group = QFileInfo(device).group();
        reason += QStringLiteral("\nTo get access, add your user to the group \"%1\" (sudo adduser $USER %1) and log in again.")
                      .arg(group.isEmpty() ? QStringLiteral("dialout") : group);
    }
#else
    Q_UNUSED(error);
#endif
    return reason;
}
