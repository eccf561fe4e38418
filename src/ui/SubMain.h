// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;
struct SystemFacts;
class AppWindows;

// The program's start: globals, switches, trace, language, and exactly one
// window. False when the program has to end at once.
bool SubMain(AppContext &ctx, AppWindows &windows, const QString &commandLine, const QString &currentDirectory,
             const SystemFacts &facts);

// Qt's own texts (standard buttons, file and print dialogs, shortcut names) in
// the chosen language. False when Qt has no translation for it (English needs
// none); the standard texts then stay English.
bool LoadQtTranslations(const QString &languageName);
