// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// The tolerance of the measured characteristic: either limit may be missing,
// the nominal value is optional. Limits belong to the tolerance: a value on
// a limit is inside.
struct Tolerance
{
    std::optional<double> lower;
    std::optional<double> upper;
    std::optional<double> nominal;

    bool hasLimit() const { return lower.has_value() || upper.has_value(); }
    bool operator==(const Tolerance &) const = default;
};

// A number as a user types it: an optional sign, digits, "." or "," as the
// decimal point, no digit groups, blanks around it ignored. Nothing for any
// other text, also for an empty one.
std::optional<double> ParseTypedNumber(const QString &text);

// The three typed texts of a tolerance, checked. An empty text is a missing
// limit; the first field that is wrong is named.
struct ToleranceReading
{
    enum class Problem { None, NotANumber, LowerNotBelowUpper, NominalOutside };
    enum class Field { Lower, Upper, Nominal };

    Tolerance tolerance; // what was read; empty unless problem is None
    Problem problem = Problem::None;
    Field field = Field::Lower;

    bool ok() const { return problem == Problem::None; }
};
ToleranceReading ReadTolerance(const QString &lower, const QString &upper, const QString &nominal);
