#include "Waits.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

void WaitHandlingEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void WaitBlocking(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}
