// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineSimulatorHost.h"

namespace sim {

OnlineSimulatorHost::OnlineSimulatorHost(const OnlineSimulatorOptions &options)
{
    auto online = std::make_unique<OnlineSimulator>(options);
    m_online = online.get();
    m_thread = std::make_unique<SimulatorThread>(std::move(online));
}

OnlineSimulatorHost::~OnlineSimulatorHost() = default;

bool OnlineSimulatorHost::start()
{
    return m_thread->start();
}

void OnlineSimulatorHost::stop()
{
    m_thread->stop();
}

QString OnlineSimulatorHost::errorString() const
{
    return m_thread->errorString();
}

void OnlineSimulatorHost::unplug()
{
    m_thread->unplug();
}

bool OnlineSimulatorHost::plugIn()
{
    return m_thread->plugIn();
}

QString OnlineSimulatorHost::devicePath() const
{
    return m_thread->devicePath();
}

bool OnlineSimulatorHost::unplugAfter(int sent)
{
    return m_thread->call([this, sent] {
        if (m_online->engine().valuesSent() != sent)
            return false;
        m_online->close();
        return true;
    });
}

QByteArray OnlineSimulatorHost::receivedLog() const
{
    return m_thread->call([this] { return m_online->engine().receivedLog(); });
}

QList<RecognisedCommand> OnlineSimulatorHost::commands() const
{
    return m_thread->call([this] { return m_online->engine().commands(); });
}

int OnlineSimulatorHost::ackCount() const
{
    return m_thread->call([this] { return m_online->engine().ackCount(); });
}

QList<qint64> OnlineSimulatorHost::ackTimesUs() const
{
    return m_thread->call([this] { return m_online->ackTimesUs(); });
}

int OnlineSimulatorHost::valuesSent() const
{
    return m_thread->call([this] { return m_online->engine().valuesSent(); });
}

int OnlineSimulatorHost::timedValuesSent() const
{
    return m_thread->call([this] { return m_online->engine().timedValuesSent(); });
}

void OnlineSimulatorHost::clearRecords()
{
    m_thread->call([this] { m_online->clearRecords(); });
}

} // namespace sim
