// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleSimulatorHost.h"

namespace sim {

ModuleSimulatorHost::ModuleSimulatorHost(const ModuleSimulatorOptions &options)
{
    auto module = std::make_unique<ModuleSimulator>(options);
    m_module = module.get();
    m_thread = std::make_unique<SimulatorThread>(std::move(module));
}

ModuleSimulatorHost::~ModuleSimulatorHost() = default;

bool ModuleSimulatorHost::start()
{
    return m_thread->start();
}

void ModuleSimulatorHost::stop()
{
    m_thread->stop();
}

QString ModuleSimulatorHost::errorString() const
{
    return m_thread->errorString();
}

void ModuleSimulatorHost::unplug()
{
    m_thread->unplug();
}

bool ModuleSimulatorHost::plugIn()
{
    return m_thread->plugIn();
}

QString ModuleSimulatorHost::devicePath() const
{
    return m_thread->devicePath();
}

QByteArray ModuleSimulatorHost::receivedLog() const
{
    return m_thread->call([this] { return m_module->engine().receivedLog(); });
}

CommandCounts ModuleSimulatorHost::commandCounts() const
{
    return m_thread->call([this] { return m_module->engine().commandCounts(); });
}

QList<ExchangeTiming> ModuleSimulatorHost::timings() const
{
    return m_thread->call([this] { return m_module->timings(); });
}

QList<qint64> ModuleSimulatorHost::turnaroundsUs() const
{
    QList<qint64> turnarounds;
    for (const ExchangeTiming &timing : timings())
        turnarounds.append(timing.turnaroundUs());
    return turnarounds;
}

void ModuleSimulatorHost::clearRecords()
{
    m_thread->call([this] { m_module->clearRecords(); });
}

ModuleFaults ModuleSimulatorHost::faults() const
{
    return m_thread->call([this] { return m_module->engine().faults(); });
}

void ModuleSimulatorHost::setFaults(const ModuleFaults &faults)
{
    m_thread->call([this, faults] { m_module->engine().setFaults(faults); });
}

ModuleImage ModuleSimulatorHost::image() const
{
    return m_thread->call([this] { return m_module->engine().image(); });
}

void ModuleSimulatorHost::setImage(const ModuleImage &image)
{
    m_thread->call([this, image] { m_module->engine().setImage(image); });
}

} // namespace sim
