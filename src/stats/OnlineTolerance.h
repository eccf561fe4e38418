// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "StatisticsSettings.h"
#include "TelegramProtocol.h"

#include <QString>

#include <array>

// The tolerance the online statistics start from: until the user enters one,
// the monitoring limits of the instrument that has them (protocol 2: upper
// and lower limit, the first two of the online limits).
ToleranceSettings OnlineStatisticsTolerance(const ToleranceSettings &stored, TelegramProtocol OnlineProtocol,
                                            const std::array<QString, 5> &OnlineLimits);
