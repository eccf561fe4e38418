// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The folder that holds the language modules and help documents: the
// installed share folder beside the program's bin folder, else the program's
// own folder (the build tree keeps them there). The program's folder when
// neither holds a module, so the missing module is reported as such.
QString FindDataDirectory(const QString &programDirectory);
