// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AngleText.h"

#include <QLocale>

#include <cmath>

QString AngleText(double value)
{
    const QString digits = QString::number(std::fabs(value), 'f', 2);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString text =
        digits.left(point).rightJustified(3, QLatin1Char('0')) + QLocale().decimalPoint() + digits.mid(point + 1);
    const bool negative = value < 0 && digits != QLatin1String("0.00");
    return negative ? QLatin1Char('-') + text : text;
}

std::optional<double> AngleValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok) {
        QLocale plain = QLocale::c();
        plain.setNumberOptions(QLocale::RejectGroupSeparator);
        value = plain.toDouble(trimmed, &ok);
    }
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
