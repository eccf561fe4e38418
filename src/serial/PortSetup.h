// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

struct AppContext;
class SerialPort;

// The two port objects: the offline window's and the online window's. At most
// one of them holds its device open.
struct PortPair
{
    SerialPort &offline;
    SerialPort &online;
};

// Fills entries 1..32 with COM1..COM32, all usable.
void ReadComPorts(AppContext &ctx);

// True when the name is a usable entry of the port list (COM10, COM20 and
// COM30 included).
bool PortAvailable(const AppContext &ctx, const QString &name);

// Shows the port-failure message with the system's reason below it.
void ShowPortFailure(const AppContext &ctx, const QString &reason);

// Status bar panels the set-up writes: the port name, and for the online
// window also the device name. Empty functions when the window is not shown.
using ShowPort = std::function<void(const QString &portName)>;
using ShowOnlinePort = std::function<void(const QString &portName, const QString &deviceName)>;

// Applies the offline parameters to the offline port and opens it.
void SetComParameters(AppContext &ctx, PortPair ports, const ShowPort &showPort);

// Applies the online parameters to the online port and opens it.
void SetComParametersOnline(AppContext &ctx, PortPair ports, const ShowOnlinePort &showPort);
