// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

// One row of the device table of the memory-module instruments.
struct TavoDevice
{
    qint32 DevID = 0;       // selects the memory layout; matched with its low 12 bits
    QString DevName;        // language text of the row
    qint16 DevCount = 0;    // number of values the device stores
    qint32 DevVariant = 0;  // must match at identification too
};

inline constexpr int TavoDeviceRows = 33;
using TavoDeviceTable = std::array<TavoDevice, TavoDeviceRows>;

// One selectable serial port name.
struct PortEntry
{
    QString name;      // "COM1" .. "COM32"
    qint16 usable = 0; // 1 = usable
};

inline constexpr int PortListSize = 33; // entries 1..32 are used
using PortTable = std::array<PortEntry, PortListSize>;
