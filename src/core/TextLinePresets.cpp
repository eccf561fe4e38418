// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextLinePresets.h"

#include "TextLineSettings.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// A signed number: blanks may follow the sign ("+  12.345"), the decimal mark
// is either character, an exponent may follow ("+1.2345E-03").
const QString Number = QStringLiteral(R"([-+]?\s*(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][-+]?\d+)?)");
// The same within a comma-separated field: the comma cannot be its decimal mark.
const QString NumberWithoutComma = QStringLiteral(R"([-+]?\s*(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][-+]?\d+)?)");

constexpr std::array<TextLinePreset, 5> Presets = {{
    {"number", 965, 0, "-0012.345"},
    {"number-unit", 966, 0, "+12.345 mm"},
    {"balance", 967, 0, "ST,GS,+  12.345 g"},
    {"comma-field", 968, ',', nullptr},
    {"semicolon-field", 968, ';', nullptr},
}};

QString FieldExpression(QChar separator, int field)
{
    // Only , and ; are separators: neither needs an escape, not even in a class.
    const QString sep(separator);
    const QString before = field > 1 ? QStringLiteral("(?:[^%1]*%1){%2}").arg(sep).arg(field - 1) : QString();
    const QString number = separator == QLatin1Char(',') ? NumberWithoutComma : Number;
    return QStringLiteral(R"(^%1\s*(?<value>%2)\s*(?<unit>[^\d\s%3+-][^%3]*?)?\s*(?:%3|$))")
        .arg(before, number, sep);
}

QString FieldSample(QChar separator, int field)
{
    QStringList fields;
    for (int i = 1; i < field; ++i)
        fields << QStringLiteral("F%1").arg(i);
    fields << (separator == QLatin1Char(';') ? QStringLiteral("+12,345 mm") : QStringLiteral("+12.345 mm"));
    fields << QStringLiteral("OK");
    return fields.join(separator);
}

} // namespace

std::span<const TextLinePreset> TextLinePresets()
{
    return Presets;
}

const TextLinePreset *FindTextLinePreset(const QString &name)
{
    const auto found = std::find_if(Presets.begin(), Presets.end(),
                                    [&](const TextLinePreset &preset) { return name == QLatin1String(preset.name); });
    return found == Presets.end() ? nullptr : &*found;
}

QString TextLinePresetExpression(const QString &name, int field)
{
    const TextLinePreset *preset = FindTextLinePreset(name);
    if (!preset)
        return QString();
    if (preset->hasField())
        return FieldExpression(QLatin1Char(preset->separator), std::clamp(field, 1, TextLineSettings::MaxField));
    if (name == QLatin1String("number"))
        return QStringLiteral(R"(^\s*(?<value>%1)\s*$)").arg(Number);
    if (name == QLatin1String("number-unit"))
        return QStringLiteral(R"(^\s*(?<value>%1)\s*(?<unit>[^\d\s.,+-]\S*)?\s*$)").arg(Number);
    // Header (ST stable, US unstable, OL overload ...), status (GS gross, NT net ...), value and unit.
    return QStringLiteral(R"(^\s*(?<header>[A-Za-z]+)\s*,\s*(?<status>[A-Za-z]+)\s*,\s*(?<value>%1)\s*(?<unit>\S+)?\s*$)")
        .arg(NumberWithoutComma);
}

QString TextLinePresetSample(const QString &name, int field)
{
    const TextLinePreset *preset = FindTextLinePreset(name);
    if (!preset)
        return QString();
    if (preset->hasField())
        return FieldSample(QLatin1Char(preset->separator), std::clamp(field, 1, TextLineSettings::MaxField));
    return QLatin1String(preset->sample);
}

std::optional<TextLinePresetChoice> ParseTextLinePresetName(const QString &text)
{
    const QString trimmed = text.trimmed().toLower();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    TextLinePresetChoice choice{colon < 0 ? trimmed : trimmed.left(colon), 1};
    const TextLinePreset *preset = FindTextLinePreset(choice.name);
    if (!preset)
        return std::nullopt;
    if (colon >= 0) {
        bool ok = false;
        choice.field = trimmed.mid(colon + 1).toInt(&ok);
        if (!preset->hasField() || !ok || choice.field < 1 || choice.field > TextLineSettings::MaxField)
            return std::nullopt;
    }
    return choice;
}

QString TextLinePresetNames()
{
    QStringList names;
    for (const TextLinePreset &preset : Presets)
        names << (preset.hasField() ? QLatin1String(preset.name) + QStringLiteral("[:N]") : QLatin1String(preset.name));
    return names.join(QStringLiteral(", "));
}
