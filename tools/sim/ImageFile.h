// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModuleImage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sim {

// An image file is either exactly 1024 raw bytes, or text of 1024 hexadecimal
// pairs ("3F", either case) with or without white space between the pairs,
// where "#" starts a comment that runs to the end of its line.
std::optional<ModuleImage> ImageFromFileContent(const QByteArray &content, QString *error = nullptr);
std::optional<ModuleImage> LoadImageFile(const QString &path, QString *error = nullptr);

// Writes the 1024 raw bytes; the old file stays as it was if writing fails.
bool SaveImageFile(const QString &path, const ModuleImage &image, QString *error = nullptr);

} // namespace sim
