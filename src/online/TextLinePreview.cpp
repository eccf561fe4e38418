// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextLinePreview.h"

#include "AppContext.h"
#include "TextLineFraming.h"
#include "TextLineReader.h"
#include "TextRoutines.h"

namespace {

// What a unit-less value shows in place of the unit.
const QString NoUnit = QStringLiteral("–");

} // namespace

TextLinePreview PreviewTextLine(const AppContext &ctx, const TextLineSettings &settings, const QString &line)
{
    const TextLineReader reader(settings, ctx.DecimalChar);
    const TextLineExpression &expression = reader.expression();
    switch (expression.problem()) {
    case TextLineExpression::Problem::Syntax:
        return {ctx.Text(TextLineText::InvalidExpression)
                    .arg(expression.errorString(), QString::number(expression.errorPosition()))};
    case TextLineExpression::Problem::NoValueGroup:
        return {ctx.Text(TextLineText::NoValueGroup)};
    case TextLineExpression::Problem::None:
        break;
    }
    // As the receiver cuts it: CR and LF at the ends belong to no line.
    QString trimmed = line;
    while (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char('\r') || trimmed.front() == QLatin1Char('\n')))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char('\r') || trimmed.back() == QLatin1Char('\n')))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return {};
    const TextLineReading reading =
        trimmed.size() > TextLineFraming::MaxLineLength ? TextLineReading{} : reader.read(trimmed);
    switch (reading.outcome) {
    case TextLineReading::Outcome::Value: {
        const TextLineValue &value = reading.value;
        return {ctx.Text(TextLineText::ValueAndUnit).arg(value.numberText, value.unit.isEmpty() ? NoUnit : value.unit),
                true};
    }
    case TextLineReading::Outcome::NoNumber:
        return {ctx.Text(TextLineText::NoNumber).arg(QuoteForMessage(reading.valueGroup))};
    case TextLineReading::Outcome::NoMatch:
        break;
    }
    return {ctx.Text(TextLineText::NoMatch)};
}
