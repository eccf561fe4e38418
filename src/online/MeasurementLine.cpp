// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementLine.h"

#include "Seams.h"

namespace {

QString CounterLine(qint64 counter, const QString &valueText, QLatin1String stampSeparator,
                    const QString &stamp)
{
    // Magnitude as unsigned, so even the smallest qint64 keeps all its digits.
    const quint64 magnitude = counter < 0 ? quint64(0) - quint64(counter) : quint64(counter);
    QString number = QString::number(magnitude).rightJustified(5, QLatin1Char('0'));
    if (counter < 0)
        number.prepend(QLatin1Char('-'));
    return number + QLatin1Char(' ') + valueText + stampSeparator + stamp;
}

} // namespace

QString ListLine(qint64 counter, const QString &valueText, const QString &stamp)
{
    return CounterLine(counter, valueText, QLatin1String(" "), stamp);
}

QString DeviceListLine(qint64 counter, const QString &valueText, const QString &stamp)
{
    return CounterLine(counter, valueText, QLatin1String("  "), stamp);
}

QString TimeStamp(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TimeStamp(const Clock &clock)
{
    return TimeStamp(clock.now());
}

std::optional<ListLineParts> SplitListLine(const QString &line)
{
    constexpr qsizetype StampLength = 19; // "YYYY-MM-DD HH:MM:SS"
    const qsizetype numberEnd = line.indexOf(QLatin1Char(' '));
    if (numberEnd <= 0 || line.size() < numberEnd + 1 + StampLength)
        return std::nullopt;
    bool ok = false;
    const qint64 number = line.left(numberEnd).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ListLineParts{number, line.mid(numberEnd + 1, line.size() - StampLength - numberEnd - 1),
                         line.right(StampLength)};
}
