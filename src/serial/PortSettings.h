// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSerialPort>
#include <QString>

#include <optional>

// A parameter string such as "9600,n,8,1": baud rate, parity letter
// (n, e, o, m, s), data bits 5..8, stop bits 1, 1.5 or 2.
struct PortSettings
{
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// std::nullopt for anything but exactly that form.
std::optional<PortSettings> ParsePortSettings(const QString &text);
