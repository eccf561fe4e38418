// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SimulatorThread.h"

namespace sim {

SimulatorThread::SimulatorThread(std::unique_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
    m_thread.setObjectName(QStringLiteral("simulator"));
}

SimulatorThread::~SimulatorThread()
{
    stop();
}

bool SimulatorThread::start()
{
    if (m_thread.isRunning())
        return true;
    m_error.clear();
    m_simulator->moveToThread(&m_thread);
    m_thread.start();
    const bool opened = plugIn();
    if (!opened)
        stop();
    return opened;
}

void SimulatorThread::unplug()
{
    call([this] { m_simulator->close(); });
}

bool SimulatorThread::plugIn()
{
    return call([this] {
        QString error;
        const bool ok = m_simulator->open(&error);
        m_error = error;
        m_devicePath = m_simulator->devicePath();
        return ok;
    });
}

void SimulatorThread::stop()
{
    if (!m_thread.isRunning())
        return;
    QThread *home = QThread::currentThread();
    call([this, home] {
        m_simulator->close();
        m_simulator->moveToThread(home);
    });
    m_thread.quit();
    m_thread.wait();
}

} // namespace sim
