// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// A duration such as "90s", "15m", "2h", "1d" or "1h30m" (a plain number
// counts as seconds) in milliseconds; std::nullopt for anything else, for 0
// and for more than a year.
std::optional<qint64> ParseDuration(const QString &text);
