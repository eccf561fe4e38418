// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortListing.h"

#include "AppContext.h"
#include "Console.h"
#include "PortMapping.h"
#include "SerialDeviceNames.h"
#include "SharedTypes.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace {

// The stable names that lead to device.
QStringList StableNamesOf(const QList<SerialDeviceName> &stableNames, const QString &device)
{
    QStringList names;
    const QString target = QFileInfo(device).canonicalFilePath();
    for (const SerialDeviceName &name : stableNames) {
        if (!target.isEmpty() && name.target == target)
            names.append(name.path);
    }
    return names;
}

// A device that is there: one the system reports as a serial port, or a
// device file the system keeps no serial line for (a pseudo-terminal). The
// kernel makes /dev/ttyS nodes whether a port is built in or not: for them
// only the system's report counts.
bool DevicePresent(const QString &device, const QStringList &reported)
{
    const QFileInfo info(device);
    if (!info.exists())
        return false;
    const QString target = info.canonicalFilePath();
    if (reported.contains(target))
        return true;
    return !QFileInfo::exists(QStringLiteral("/sys/class/tty/%1/device").arg(QFileInfo(target).fileName()));
}

} // namespace

QString PortListing(const AppContext &ctx)
{
    QStringList reported;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        reported.append(QFileInfo(info.systemLocation()).canonicalFilePath());
    const QString assigned = CliString(ctx, CliText::Assigned, "assigned");
    const QString present = CliString(ctx, CliText::Present, "present");
    QString text = CliString(ctx, CliText::PortNames, "Port names and the serial devices they use:") + QLatin1Char('\n');
    for (int i = 1; i < PortListSize; ++i) {
        const PortEntry &entry = ctx.PortList[size_t(i)];
        if (entry.usable != 1)
            continue;
        const QString device = SerialDeviceFor(ctx, i, DeviceReport::Silent);
        text += QStringLiteral("  %1  %2").arg(entry.name.leftJustified(5), device);
        QStringList marks;
        if (device != DefaultDeviceFor(i))
            marks.append(assigned);
        if (DevicePresent(device, reported))
            marks.append(present);
        if (!marks.isEmpty())
            text += QStringLiteral("  (%1)").arg(marks.join(QStringLiteral(", ")));
        text += QLatin1Char('\n');
    }

    text += QLatin1Char('\n') + CliString(ctx, CliText::SystemDevices, "Serial devices of the system:") + QLatin1Char('\n');
    auto ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo &a, const QSerialPortInfo &b) {
        return a.systemLocation() < b.systemLocation();
    });
    const QList<SerialDeviceName> stableNames = OfferedSerialDevices(StableDeviceFolder, {});
    if (ports.isEmpty())
        text += QStringLiteral("  ") + CliString(ctx, CliText::NoneFound, "None found.") + QLatin1Char('\n');
    for (const QSerialPortInfo &info : std::as_const(ports)) {
        QStringList details;
        for (const QString &detail : {info.description(), info.manufacturer(), info.serialNumber()}) {
            if (!detail.isEmpty() && !details.contains(detail))
                details.append(detail);
        }
        text += QStringLiteral("  ") + info.systemLocation();
        if (!details.isEmpty())
            text += QStringLiteral("  ") + details.join(QStringLiteral(", "));
        text += QLatin1Char('\n');
        for (const QString &name : StableNamesOf(stableNames, info.systemLocation()))
            text += QStringLiteral("    ") + name + QLatin1Char('\n');
    }
    return text;
}
