// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where Linux keeps names of serial adapters that survive a re-plug: one
// symbolic link per adapter, named by its maker, model and serial number.
inline const QString StableDeviceFolder = QStringLiteral("/dev/serial/by-id");

struct SerialDeviceName
{
    QString path;
    // For a stable name: the device it points to now; empty otherwise.
    QString target;

    bool operator==(const SerialDeviceName &) const = default;
};

// The devices a user may assign: the stable names in stableFolder first, as a
// ttyUSB number can change after a re-plug, then systemDevices; each sorted.
QList<SerialDeviceName> OfferedSerialDevices(const QString &stableFolder, const QStringList &systemDevices);
