#include "PortMapping.h"

#include "AppContext.h"

#include <QSettings>

namespace {

QString PortKey(int portNumber)
{
    return QStringLiteral("Ports/COM%1").arg(portNumber);
}

} // namespace

int PortNumberOf(const QString &portName)
{
    const QString rest = portName.mid(3).trimmed();
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit() && rest.at(digits) < QChar(128))
        ++digits;
    bool ok = false;
    const int number = rest.left(digits).toInt(&ok);
    return ok ? number : 0;
}

QString DefaultDeviceFor(int portNumber)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

QString SerialDeviceFor(const AppContext &ctx, int portNumber)
{
#ifdef Q_OS_WIN
    Q_UNUSED(ctx);
    return DefaultDeviceFor(portNumber);
#else
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope, ctx.AppName, ctx.AppName);
    const QString assigned = store.value(PortKey(portNumber)).toString().trimmed();
    return assigned.isEmpty() ? DefaultDeviceFor(portNumber) : assigned;
#endif
}

void AssignSerialDevice(const AppContext &ctx, int portNumber, const QString &device)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, ctx.AppName, ctx.AppName);
    if (device.trimmed().isEmpty())
        store.remove(PortKey(portNumber));
    else
        store.setValue(PortKey(portNumber), device.trimmed());
}
