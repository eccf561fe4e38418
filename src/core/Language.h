// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>

struct AppContext;

enum class LocaleInfo { LanguageId };

// The Windows-style language identifier of a locale as four hexadecimal
// digits, primary language in the last two ("0407" for German (Germany)).
QString WindowsLanguageId(const QLocale &locale);

// One value of the default locale.
QString GetLocaleString(LocaleInfo kind);

// "german", "french", "spain" or "english" from the default locale.
QString LanguageFromLocale();

// Fills ctx.LangText from <data directory>/<name>.txt, falling back to
// english.txt. An empty name becomes "english".
void LoadLanguage(AppContext &ctx, QString &name);

// Language module bytes as text: UTF-8 when valid, else Windows-1252.
QString DecodeLanguageFile(const QByteArray &bytes);
