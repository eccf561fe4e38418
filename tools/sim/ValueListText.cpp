// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValueListText.h"

#include <QRegularExpression>

namespace sim {

std::optional<QList<ModuleValue>> ParseValueList(const QString &text, QString *error)
{
    QList<ModuleValue> values;
    if (text.trimmed().isEmpty())
        return values;
    static const QRegularExpression item(QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))([A-Za-z]*)\\s*$"));
    const QStringList items = text.split(QLatin1Char(','));
    for (int i = 0; i < items.size(); ++i) {
        const auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("value %1 \"%2\": %3").arg(i + 1).arg(items[i].trimmed(), why);
            return std::nullopt;
        };
        const auto match = item.match(items[i]);
        if (!match.hasMatch())
            return fail(QStringLiteral("not a number of millimetres with optional marks a, r, n, c"));
        ModuleValue value;
        value.mm = match.captured(1).toDouble();
        bool flagGiven = false;
        for (const QChar mark : match.captured(2).toLower()) {
            const bool flagMark = mark == QLatin1Char('a') || mark == QLatin1Char('r');
            if (flagMark && flagGiven)
                return fail(QStringLiteral("give either a or r, once"));
            if (flagMark) {
                flagGiven = true;
                value.flag = mark == QLatin1Char('a');
            } else if (mark == QLatin1Char('n')) {
                value.nn = true;
            } else if (mark == QLatin1Char('c')) {
                value.corrected = true;
            } else {
                return fail(QStringLiteral("unknown mark \"%1\" (a, r, n or c)").arg(mark));
            }
        }
        values.append(value);
    }
    return values;
}

} // namespace sim
