// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModuleImage.h"

#include <QList>
#include <QString>

#include <optional>

namespace sim {

// Reads values written as text, for the command line: items separated by
// commas, each a number of millimetres ("-12.5", "250", ".3") followed by
// letters that mark it, in any order and either case:
//   a  Flag 1, the "A" label (the default)     r  Flag 0, the "R" label
//   n  the NN mark                              c  a corrected value
// Example: "1000, -12.5r, 0, 250n, 3.3c". An empty text is an empty list.
// Whether a device row can store a value is checked by GenerateModule.
std::optional<QList<ModuleValue>> ParseValueList(const QString &text, QString *error = nullptr);

} // namespace sim
