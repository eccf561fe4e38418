// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <span>

// Common forms of a line that carries one value. A preset fills the
// expression (and gives a sample line for the preview); the user may then
// change the expression.
struct TextLinePreset
{
    const char *name;     // as the settings and the command line know it
    int nameText;         // language text of its name
    char separator;       // the field presets: the field separator (also %1 of the name); else 0
    const char *sample;   // a line the instrument may send; the field presets build their own

    bool hasField() const { return separator != 0; }
};

inline const QString DefaultTextLinePreset = QStringLiteral("number-unit");

// Every preset, in the order the options offer them.
std::span<const TextLinePreset> TextLinePresets();
// nullptr for a name that is no preset.
const TextLinePreset *FindTextLinePreset(const QString &name);

// The expression and a sample line of a preset; field counts from 1 and
// matters to the field presets only. Empty for a name that is no preset.
QString TextLinePresetExpression(const QString &name, int field);
QString TextLinePresetSample(const QString &name, int field);

// "balance" or, for a field preset, "comma-field:3" (field 1 without ":N").
struct TextLinePresetChoice
{
    QString name;
    int field = 1;
};
std::optional<TextLinePresetChoice> ParseTextLinePresetName(const QString &text);
// The names the command line takes, for a usage message.
QString TextLinePresetNames();
