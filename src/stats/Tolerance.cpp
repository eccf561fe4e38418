// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Tolerance.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

std::optional<double> ParseTypedNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

ToleranceReading ReadTolerance(const QString &lower, const QString &upper, const QString &nominal)
{
    using Problem = ToleranceReading::Problem;
    using Field = ToleranceReading::Field;
    ToleranceReading reading;
    const auto fail = [&reading](Problem problem, Field field) {
        reading.tolerance = Tolerance();
        reading.problem = problem;
        reading.field = field;
        return reading;
    };
    const auto read = [](const QString &text, std::optional<double> &into) {
        if (text.trimmed().isEmpty())
            return true;
        into = ParseTypedNumber(text);
        return into.has_value();
    };
    Tolerance &t = reading.tolerance;
    if (!read(lower, t.lower))
        return fail(Problem::NotANumber, Field::Lower);
    if (!read(upper, t.upper))
        return fail(Problem::NotANumber, Field::Upper);
    if (!read(nominal, t.nominal))
        return fail(Problem::NotANumber, Field::Nominal);
    if (t.lower && t.upper && !(*t.lower < *t.upper))
        return fail(Problem::LowerNotBelowUpper, Field::Upper);
    if (t.nominal && ((t.lower && *t.nominal < *t.lower) || (t.upper && *t.nominal > *t.upper)))
        return fail(Problem::NominalOutside, Field::Nominal);
    return reading;
}
