// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

#include <signal.h>

namespace sim {

// Turns SIGINT and SIGTERM into a clean end of the application's event loop.
// Create it right after the QCoreApplication, before any other thread: the
// signals are blocked in every thread and taken by a waiting thread instead,
// so no handler runs in the middle of anything.
class StopSignals final
{
    Q_DISABLE_COPY_MOVE(StopSignals)

public:
    StopSignals();
    ~StopSignals();

private:
    sigset_t m_signals{};
    std::atomic<bool> m_closing{false};
    std::thread m_waiter;
};

} // namespace sim
