// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
