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
    const qsizetype numberEnd = line.indexOf(QLatin1Char(' '));
    if (numberEnd <= 0 || line.size() < numberEnd + 1 + ListStampLength)
        return std::nullopt;
    bool ok = false;
    const qint64 number = line.left(numberEnd).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ListLineParts{number, numberEnd, line.mid(numberEnd + 1, line.size() - ListStampLength - numberEnd - 1),
                         line.right(ListStampLength)};
}

std::optional<double> StampReader::milliseconds(QStringView stamp)
{
    if (stamp.size() != ListStampLength || stamp.at(4) != QLatin1Char('-') || stamp.at(7) != QLatin1Char('-')
        || stamp.at(10) != QLatin1Char(' ') || stamp.at(13) != QLatin1Char(':') || stamp.at(16) != QLatin1Char(':'))
        return std::nullopt;
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const QChar c = stamp.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return std::nullopt;
    const qint64 hourKey = ((qint64(year) * 100 + month) * 100 + day) * 100 + hour;
    if (hourKey != m_hourKey) {
        const QDate date(year, month, day);
        if (!date.isValid())
            return std::nullopt;
        const QDateTime start(date, QTime(hour, 0));
        if (!start.isValid())
            return std::nullopt;
        m_hourKey = hourKey;
        m_hourStart = double(start.toMSecsSinceEpoch());
    }
    return m_hourStart + (minute * 60 + second) * 1000.0;
}

