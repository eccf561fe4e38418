// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Text without its mnemonic marks ("&Save" -> "Save", "&&" -> "&").
QString WithoutMnemonic(const QString &text);
