// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;

// The port names COM1..COM32 with the serial device each one uses (marked
// when the settings assign it and when the device is present), then the
// serial devices the system reports, each with its stable names under
// /dev/serial/by-id.
QString PortListing(const AppContext &ctx);
