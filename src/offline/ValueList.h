// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MeasValue.h"

#include <QStringList>

struct AppContext;

// The value list lines of the selected device in the chosen unit and decimal
// character, one per record of the device's range; none for an unknown device.
// Sets ctx.LastValueIndex to the last record whose millimetre value is not 0.
QStringList DisplayData(AppContext &ctx, const MeasValueArray &global_values);
