// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>

// The serial port object of a main window: port number, parameter string,
// open/close, output, input and the waiting counts, and a receive event.
// Text on the line is one character per byte (Latin-1).
class SerialPort final : public QObject
{
    Q_OBJECT
public:
    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    int CommPort = 1;
    QString Settings;
    int InputLen = 0;   // 0: one read takes every waiting character
    int RThreshold = 0; // 1: a receive event for every arrival
    int CommEvent = 0;  // last event: 2 once characters were received

    // Opens device with the parameter string; false with the reason when the
    // device or the parameter string is not usable. The port stays closed then.
    bool open(const QString &device, QString *reason = nullptr);
    // Closes the port on the owner's behalf (also when it is closed already),
    // which ends any wait for a lost device.
    void close();
    bool PortOpen() const { return m_port.isOpen(); }
    QString device() const { return m_device; }

    void Output(const QString &text);
    QString Input();
    // One polling step's share of the input: what waits, but at most
    // StepInputLimit characters and about StepTimeLimitMs of reading. A line
    // that never pauses cannot hold the step; its rest stays with the system
    // for the next step (a pseudo-terminal holds back its writer meanwhile).
    QString InputForStep();
    // Several times what 115 200 baud brings in a 250 ms step.
    static constexpr qsizetype StepInputLimit = 16384;
    static constexpr int StepTimeLimitMs = 50;
    int InBufferCount();
    int OutBufferCount() const;

    // The system's words for a failure, with the way to get access when the
    // device may not be opened.
    static QString ReasonFor(QSerialPort::SerialPortError error, const QString &errorText, const QString &device);

Q_SIGNALS:
    void OnComm();
    // The device failed while open (unplugged, gone); the port is closed.
    // What had arrived unread stays readable through Input().
    void lost(const QString &reason);
    // The owner closed the port or opens it anew.
    void closedByOwner();

private:
    void pullWaitingInput();
    void handleError(QSerialPort::SerialPortError error);
    QString takeLeftover();

    QSerialPort m_port;
    QString m_device;
    // Arrived before the device was lost and not read yet.
    QByteArray m_leftover;
    bool m_losing = false;
};
