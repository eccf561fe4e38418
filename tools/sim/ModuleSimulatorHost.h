// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModuleSimulator.h"
#include "SimulatorThread.h"

#include <memory>

namespace sim {

// A memory module served from its own thread. Every method may be called from
// any one other thread, also between the commands of a transfer:
//
//     sim::ModuleSimulatorHost host(options);
//     host.start();
//     QSerialPort port(host.devicePath());
class ModuleSimulatorHost final
{
    Q_DISABLE_COPY_MOVE(ModuleSimulatorHost)

public:
    explicit ModuleSimulatorHost(const ModuleSimulatorOptions &options);
    ~ModuleSimulatorHost();

    bool start();
    void stop();
    QString errorString() const;
    QString devicePath() const;
    // The cable pulled and plugged in again: the instrument keeps its state,
    // the line is a new one (on a pseudo-terminal: at a new path).
    void unplug();
    bool plugIn();

    QByteArray receivedLog() const;
    CommandCounts commandCounts() const;
    QList<ExchangeTiming> timings() const;
    QList<qint64> turnaroundsUs() const;
    void clearRecords();

    ModuleFaults faults() const;
    void setFaults(const ModuleFaults &faults);
    ModuleImage image() const;
    void setImage(const ModuleImage &image);

private:
    ModuleSimulator *m_module; // owned by m_thread
    std::unique_ptr<SimulatorThread> m_thread;
};

} // namespace sim
