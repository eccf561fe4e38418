// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StopSignals.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <pthread.h>

namespace sim {

StopSignals::StopSignals()
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    m_waiter = std::thread([this] {
        int signal = 0;
        sigwait(&m_signals, &signal);
        if (!m_closing)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
}

StopSignals::~StopSignals()
{
    m_closing = true;
    // Wakes the waiter if no signal came; harmless if it has already finished.
    pthread_kill(m_waiter.native_handle(), SIGTERM);
    m_waiter.join();
}

} // namespace sim
