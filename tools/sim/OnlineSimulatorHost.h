// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "OnlineSimulator.h"
#include "SimulatorThread.h"

#include <memory>

namespace sim {

// An online instrument served from its own thread. Every method may be called
// from any one other thread while values flow:
//
//     sim::OnlineSimulatorHost host(options);
//     host.start();
//     QSerialPort port(host.devicePath());
class OnlineSimulatorHost final
{
    Q_DISABLE_COPY_MOVE(OnlineSimulatorHost)

public:
    explicit OnlineSimulatorHost(const OnlineSimulatorOptions &options);
    ~OnlineSimulatorHost();

    bool start();
    void stop();
    QString errorString() const;
    QString devicePath() const;
    // The cable pulled and plugged in again: the instrument keeps its state,
    // the line is a new one (on a pseudo-terminal: at a new path).
    void unplug();
    bool plugIn();
    // Pulls the cable only when exactly sent values are out, so none is
    // left on the line; false when more have gone.
    bool unplugAfter(int sent);

    QByteArray receivedLog() const;
    QList<RecognisedCommand> commands() const;
    int ackCount() const;
    QList<qint64> ackTimesUs() const;
    int valuesSent() const;
    int timedValuesSent() const;
    void clearRecords();

private:
    OnlineSimulator *m_online; // owned by m_thread
    std::unique_ptr<SimulatorThread> m_thread;
};

} // namespace sim
