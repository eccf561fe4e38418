// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SerialDeviceNames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QList<SerialDeviceName> OfferedSerialDevices(const QString &stableFolder, const QStringList &systemDevices)
{
    QList<SerialDeviceName> offered;
    const QDir folder(stableFolder);
    // A link whose adapter is gone is no device to choose.
    for (const QFileInfo &link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (link.isSymLink() && link.exists())
            offered.append({link.absoluteFilePath(), link.canonicalFilePath()});
    }
    QStringList others = systemDevices;
    std::sort(others.begin(), others.end());
    others.removeDuplicates();
    for (const QString &device : std::as_const(others))
        offered.append({device, QString()});
    return offered;
}
