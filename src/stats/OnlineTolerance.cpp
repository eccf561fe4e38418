// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineTolerance.h"

ToleranceSettings OnlineStatisticsTolerance(const ToleranceSettings &stored, TelegramProtocol OnlineProtocol,
                                            const std::array<QString, 5> &OnlineLimits)
{
    if (stored.entered || OnlineProtocol != TelegramProtocol::Protocol2)
        return stored;
    ToleranceSettings limits = stored;
    limits.upper = OnlineLimits[0].trimmed();
    limits.lower = OnlineLimits[1].trimmed();
    return limits;
}
