// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortSetup.h"

#include "AppContext.h"
#include "PortMapping.h"
#include "SerialPort.h"
#include "Trace.h"

namespace {

const QString PortFailureText = QStringLiteral("Port nicht verfügbar, bitte neu auswählen");

// Also a closed port: that ends a wait for its lost device.
void CloseBoth(PortPair ports)
{
    ports.offline.close();
    ports.online.close();
}

int PortNumberOrFirst(const QString &portName)
{
    const int number = PortNumberOf(portName);
    return number == 0 ? 1 : number;
}

} // namespace

void ReadComPorts(AppContext &ctx)
{
    for (int i = 1; i < PortListSize; ++i)
        ctx.PortList[static_cast<size_t>(i)] = PortEntry{QStringLiteral("COM%1").arg(i), 1};
}

bool PortAvailable(const AppContext &ctx, const QString &name)
{
    for (int i = 1; i < PortListSize; ++i) {
        const PortEntry &entry = ctx.PortList[static_cast<size_t>(i)];
        if (entry.usable == 1 && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void ShowPortFailure(const AppContext &ctx, const QString &reason)
{
    const QString text = reason.isEmpty() ? PortFailureText : PortFailureText + QStringLiteral("\n\n") + reason;
    ctx.messages().show(text, MsgButtons::Ok, MsgIcon::Critical);
}

void SetComParameters(AppContext &ctx, PortPair ports, const ShowPort &showPort)
{
    if (showPort)
        showPort(ctx.ComPort);
    CloseBoth(ports);

    const int number = PortNumberOrFirst(ctx.ComPort);
    ports.offline.CommPort = number;
    Trace(ctx, QStringLiteral("Sub globalData.SetComParameters: Frmmain.MSComm1.Port setzen auf:%1").arg(number));
    if (showPort)
        showPort(ctx.ComPort);

    if (ctx.BaudRate == 0)
        ctx.BaudRate = 9600;
    if (ctx.DataBits == 0)
        ctx.DataBits = 8;
    if (ctx.StopBits == 0)
        ctx.StopBits = 1;
    const QString parameters = QStringLiteral("%1,n,%2,%3").arg(ctx.BaudRate).arg(ctx.DataBits).arg(ctx.StopBits);
    ports.offline.Settings = parameters;
    ports.online.Settings = parameters;
    ports.offline.InputLen = 0;
    ports.offline.RThreshold = 1;

    QString reason;
    if (!ports.offline.open(SerialDeviceFor(ctx, number), &reason))
        ShowPortFailure(ctx, reason);
}

void SetComParametersOnline(AppContext &ctx, PortPair ports, const ShowOnlinePort &showPort)
{
    if (showPort)
        showPort(ctx.OnlinePort, ctx.OnlineDeviceName);
    CloseBoth(ports);

    const int number = PortNumberOrFirst(ctx.OnlinePort);
    ports.online.CommPort = number;
    Trace(ctx, QStringLiteral("Sub globalData.SetComParametersOnline: FrmOnline.MSComm1.CommPort setzen auf:%1").arg(number));
    if (showPort)
        showPort(ctx.OnlinePort, ctx.OnlineDeviceName);
    ports.online.Settings = ctx.OnlineSettings;
    Trace(ctx, QStringLiteral("Sub globalData.SetComParametersOnline: FrmOnline.MSComm1.Settings setzen auf:%1").arg(ctx.OnlineSettings));

    QString reason;
    const bool opened = ports.online.open(SerialDeviceFor(ctx, number), &reason);
    Trace(ctx, QStringLiteral("Sub globalData.SetComParametersOnline: FrmOnline.MSComm1 öffnen"));
    if (!opened)
        ShowPortFailure(ctx, reason);
}
