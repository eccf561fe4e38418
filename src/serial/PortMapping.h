#pragma once

#include <QString>

struct AppContext;

// The port number of a name such as "COM12": the digits after "COM", read up
// to the first other character; 0 when there are none.
int PortNumberOf(const QString &portName);

// The serial device a port number uses when none is assigned: COMn itself on
// Windows, /dev/ttyS<n-1> elsewhere.
QString DefaultDeviceFor(int portNumber);

// The device the store assigns to "COMn" (section "Ports"), else the default.
// The assignment describes the machine, so /CLEAR does not hide it.
QString SerialDeviceFor(const AppContext &ctx, int portNumber);

// Stores the device for "COMn" at once; an empty device removes the assignment.
void AssignSerialDevice(const AppContext &ctx, int portNumber, const QString &device);
