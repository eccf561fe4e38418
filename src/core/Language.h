// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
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

// The locale of the chosen language module, for dates shown in its words:
// the default (system) locale when it speaks that language, so its country's
// conventions hold, else the language's own.
QLocale LanguageLocale(const AppContext &ctx);

// A date in the locale's short form with a four-digit year
// ("13.12.2026", "12/13/2026", "13/12/2026").
QString ShortDateText(const QLocale &locale, const QDate &date);

// Fills ctx.LangText from <data directory>/<name>.txt, falling back to
// english.txt. An empty name becomes "english".
void LoadLanguage(AppContext &ctx, QString &name);

// Language module bytes as text: UTF-8 when valid, else Windows-1252.
QString DecodeLanguageFile(const QByteArray &bytes);
