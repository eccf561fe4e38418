// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextLineOptions.h"

#include "CommandOptions.h"
#include "Console.h"
#include "TextLineExpression.h"
#include "TextLinePresets.h"
#include "TextLineSettings.h"

#include <QStringList>

namespace {

const QStringList TextLineOptionNames = {QStringLiteral("pattern"), QStringLiteral("preset"),
                                         QStringLiteral("line-end"), QStringLiteral("decimal"),
                                         QStringLiteral("unit"),     QStringLiteral("request"),
                                         QStringLiteral("interval")};

} // namespace

bool HasTextLineOptions(const CommandOptions &options)
{
    for (const QString &name : TextLineOptionNames) {
        if (options.isSet(name))
            return true;
    }
    return false;
}

QString ApplyTextLineOptions(const AppContext &ctx, const CommandOptions &options, TextLineSettings &settings)
{
    TextLineSettings changed = settings;
    if (options.isSet(QStringLiteral("preset"))) {
        const QString value = options.value(QStringLiteral("preset"));
        const auto preset = ParseTextLinePresetName(value);
        if (!preset)
            return InvalidValue(ctx, QStringLiteral("preset"), value, TextLinePresetNames());
        changed.preset = preset->name;
        changed.field = preset->field;
        changed.pattern = TextLinePresetExpression(preset->name, preset->field);
    }
    if (options.isSet(QStringLiteral("pattern"))) {
        const QString value = options.value(QStringLiteral("pattern"));
        const TextLineExpression expression(value);
        switch (expression.problem()) {
        case TextLineExpression::Problem::Syntax:
            return InvalidValue(ctx, QStringLiteral("pattern"), value,
                           QStringLiteral("%1, position %2")
                                    .arg(expression.errorString(), QString::number(expression.errorPosition())));
        case TextLineExpression::Problem::NoValueGroup:
            return InvalidValue(ctx, QStringLiteral("pattern"), value, QStringLiteral("(?<value>...)"));
        case TextLineExpression::Problem::None:
            break;
        }
        changed.preset.clear();
        changed.pattern = value;
    }
    if (options.isSet(QStringLiteral("line-end"))) {
        const QString value = options.value(QStringLiteral("line-end"));
        const auto lineEnd = ParseLineEnd(value);
        if (!lineEnd)
            return InvalidValue(ctx, QStringLiteral("line-end"), value, QStringLiteral("cr, lf, crlf, one character"));
        changed.lineEnd = lineEnd->first;
        changed.endCharacter = lineEnd->second;
    }
    if (options.isSet(QStringLiteral("decimal"))) {
        const QString value = options.value(QStringLiteral("decimal"));
        const auto mark = ParseDecimalMark(value);
        if (!mark)
            return InvalidValue(ctx, QStringLiteral("decimal"), value, QStringLiteral("point, comma, any"));
        changed.decimalMark = *mark;
    }
    if (options.isSet(QStringLiteral("unit")))
        changed.unit = options.value(QStringLiteral("unit")).trimmed();
    if (options.isSet(QStringLiteral("request")))
        changed.request = options.value(QStringLiteral("request"));
    if (options.isSet(QStringLiteral("interval"))) {
        const QString value = options.value(QStringLiteral("interval"));
        bool ok = false;
        const int seconds = value.trimmed().toInt(&ok);
        if (!ok || seconds < 0 || seconds > TextLineSettings::MaxRequestIntervalSeconds)
            return InvalidValue(ctx, QStringLiteral("interval"), value,
                           QStringLiteral("0 ... %1").arg(TextLineSettings::MaxRequestIntervalSeconds));
        changed.requestInterval = seconds;
    }
    settings = changed;
    return QString();
}
