// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortMapping.h"

#include "AppContext.h"
#include "TextRoutines.h"
#include "Trace.h"

#include <QDir>
#include <QSettings>

#include <algorithm>

namespace {

// "This serial device cannot be used and is ignored"
constexpr int UnusableDeviceText = 800;

QString PortKey(int portNumber)
{
    return QStringLiteral("Ports/COM%1").arg(portNumber);
}

void ReportUnusableDevice(const AppContext &ctx, int portNumber, const QString &device, const QString &routine,
                          DeviceReport report)
{
    Trace(ctx, QStringLiteral("Sub %1: ungültiges Gerät für COM%2 ignoriert: %3")
                   .arg(routine)
                   .arg(portNumber)
                   .arg(QuoteForMessage(device)));
    if (report == DeviceReport::Silent)
        return;
    QString text = ctx.Text(UnusableDeviceText);
    if (text.isEmpty())
        text = QStringLiteral("Dieses serielle Gerät ist nicht verwendbar und wird ignoriert");
    ctx.messages().show(QStringLiteral("%1 (COM%2):\n%3").arg(text).arg(portNumber).arg(QuoteForMessage(device)),
                        MsgButtons::Ok, MsgIcon::Critical);
}

} // namespace

int PortNumberOf(const QString &portName)
{
    const QString rest = portName.mid(3).trimmed();
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit() && rest.at(digits) < QChar(128))
        ++digits;
    bool ok = false;
    const int number = rest.left(digits).toInt(&ok);
    return ok ? number : 0;
}

QString DefaultDeviceFor(int portNumber)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

bool IsUsableDevicePath(const QString &device)
{
    if (device.isEmpty() || device.size() > MaxDevicePathLength)
        return false;
    const bool control = std::any_of(device.begin(), device.end(), [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
#ifdef Q_OS_WIN
    return !control;
#else
    return !control && QDir::isAbsolutePath(device);
#endif
}

QString SerialDeviceFor(const AppContext &ctx, int portNumber, DeviceReport report)
{
#ifdef Q_OS_WIN
    Q_UNUSED(ctx);
    Q_UNUSED(report);
    return DefaultDeviceFor(portNumber);
#else
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope, ctx.AppName, ctx.AppName);
    const QString assigned = store.value(PortKey(portNumber)).toString().trimmed();
    if (assigned.isEmpty())
        return DefaultDeviceFor(portNumber);
    if (!IsUsableDevicePath(assigned)) {
        ReportUnusableDevice(ctx, portNumber, assigned, QStringLiteral("PortMapping.SerialDeviceFor"), report);
        return DefaultDeviceFor(portNumber);
    }
    return assigned;
#endif
}

bool AssignSerialDevice(const AppContext &ctx, int portNumber, const QString &device)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, ctx.AppName, ctx.AppName);
    const QString trimmed = device.trimmed();
    if (trimmed.isEmpty()) {
        store.remove(PortKey(portNumber));
        return true;
    }
    if (!IsUsableDevicePath(trimmed)) {
        ReportUnusableDevice(ctx, portNumber, trimmed, QStringLiteral("PortMapping.AssignSerialDevice"),
                             DeviceReport::Tell);
        return false;
    }
    store.setValue(PortKey(portNumber), trimmed);
    return true;
}
