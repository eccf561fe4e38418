// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;

// The port number of a name such as "COM12": the digits after "COM", read up
// to the first other character; 0 when there are none.
int PortNumberOf(const QString &portName);

// The serial device a port number uses when none is assigned: COMn itself on
// Windows, /dev/ttyS<n-1> elsewhere.
QString DefaultDeviceFor(int portNumber);

// The longest device path that is taken as an assignment.
inline constexpr qsizetype MaxDevicePathLength = 255;

// True when device can name a serial device: an absolute path of at most
// MaxDevicePathLength characters without NUL or other control characters.
// The serial library builds lock file names from it, and a NUL there made
// every later start crash.
bool IsUsableDevicePath(const QString &device);

enum class DeviceReport { Tell, Silent };

// The device the store assigns to "COMn" (section "Ports"), else the default.
// The assignment describes the machine, so /CLEAR does not hide it. An
// assignment that is no usable device path is ignored for the default, with a
// trace line and, unless silent, a message naming the port.
QString SerialDeviceFor(const AppContext &ctx, int portNumber, DeviceReport report = DeviceReport::Tell);

// Stores the device for "COMn" at once; an empty device removes the
// assignment. A device that is no usable path is reported and not stored
// (false).
bool AssignSerialDevice(const AppContext &ctx, int portNumber, const QString &device);
