// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Simulator.h"

#include <QMetaObject>
#include <QString>
#include <QThread>

#include <memory>
#include <type_traits>

namespace sim {

// Runs a simulator in a thread of its own with its own event loop, so it keeps
// answering while the thread that talks to it blocks (as the program does in
// its waits that handle no events).
class SimulatorThread final
{
    Q_DISABLE_COPY_MOVE(SimulatorThread)

public:
    explicit SimulatorThread(std::unique_ptr<Simulator> simulator);
    ~SimulatorThread();

    // Opens the simulator's line in the new thread; false with errorString() when it cannot.
    bool start();
    // Closes the line and ends the thread; the simulator comes back to the calling thread.
    void stop();
    bool isRunning() const { return m_thread.isRunning(); }
    // The cable pulled: the line closes, the instrument keeps its state.
    void unplug();
    // A line anew (a new pseudo-terminal where none was given); false with
    // errorString() when it cannot be opened. devicePath() tells the new path.
    bool plugIn();
    QString errorString() const { return m_error; }
    QString devicePath() const { return m_devicePath; }

    // Runs work on the simulator's thread and waits for its result; this is
    // how other threads read and change the simulator safely.
    template <typename Work>
    auto call(Work work) const -> std::invoke_result_t<Work>
    {
        using Result = std::invoke_result_t<Work>;
        if (m_simulator->thread() == QThread::currentThread())
            return work();
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(m_simulator.get(), std::move(work), Qt::BlockingQueuedConnection);
        } else {
            Result result{};
            QMetaObject::invokeMethod(m_simulator.get(), std::move(work), Qt::BlockingQueuedConnection, &result);
            return result;
        }
    }

private:
    QThread m_thread;
    std::unique_ptr<Simulator> m_simulator;
    QString m_error;
    QString m_devicePath;
};

} // namespace sim
