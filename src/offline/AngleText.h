// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// The tilt and swivel angles of the offline options: "000.00", at least
// three integer digits, two decimals, the locale's decimal character, no
// grouping; "-" only for a value that does not round to zero.
QString AngleText(double value);

// An angle as the options take it: a number in the locale's format, or with
// "." as the decimal character; nothing for any other text.
std::optional<double> AngleValue(const QString &text);
