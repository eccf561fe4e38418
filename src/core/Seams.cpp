#include "Seams.h"

bool Shell::openDocument(const QString &file, const QString &workingDirectory, std::function<void()>)
{
    return open(file, QString(), workingDirectory);
}

double Clock::secondsSinceMidnight() const
{
    const QTime time = now().time();
    return time.msecsSinceStartOfDay() / 1000.0;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
