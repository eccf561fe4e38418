#include "MeasurementLine.h"

#include "Seams.h"

QString ListLine(qint64 counter, const QString &valueText, const QString &stamp)
{
    // Magnitude as unsigned, so even the smallest qint64 keeps all its digits.
    const quint64 magnitude = counter < 0 ? quint64(0) - quint64(counter) : quint64(counter);
    QString number = QString::number(magnitude).rightJustified(5, QLatin1Char('0'));
    if (counter < 0)
        number.prepend(QLatin1Char('-'));
    return number + QLatin1Char(' ') + valueText + QLatin1Char(' ') + stamp;
}

QString TimeStamp(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TimeStamp(const Clock &clock)
{
    return TimeStamp(clock.now());
}
