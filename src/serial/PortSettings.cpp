// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortSettings.h"

#include <QRegularExpression>

std::optional<PortSettings> ParsePortSettings(const QString &text)
{
    // Exactly the form, nothing around or between the parts: the integer
    // conversions alone would pass blanks, a sign or what follows a NUL.
    // The letters in ASCII only: Unicode case folding takes the long s for s.
    static const QRegularExpression form(QStringLiteral("\\A([0-9]+),([neomsNEOMS]),([5-8]),(1|1\\.5|2)\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    PortSettings settings;

    bool ok = false;
    settings.baudRate = match.captured(1).toInt(&ok);
    if (!ok || settings.baudRate <= 0)
        return std::nullopt;

    switch (match.captured(2).toLower().at(0).toLatin1()) {
    case 'e': settings.parity = QSerialPort::EvenParity; break;
    case 'o': settings.parity = QSerialPort::OddParity; break;
    case 'm': settings.parity = QSerialPort::MarkParity; break;
    case 's': settings.parity = QSerialPort::SpaceParity; break;
    default: settings.parity = QSerialPort::NoParity; break;
    }
    settings.dataBits = static_cast<QSerialPort::DataBits>(match.captured(3).toInt());

    const QString stop = match.captured(4);
    if (stop == QLatin1String("1.5"))
        settings.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        settings.stopBits = QSerialPort::TwoStop;
    else
        settings.stopBits = QSerialPort::OneStop;
    return settings;
}
