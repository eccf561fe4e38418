// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl+C (SIGINT) and SIGTERM as a signal of the event loop: the handler only
// writes a byte into a socket pair, and the event loop reads it, so nothing
// is interrupted in the middle of a write. One at a time; the former handlers
// come back when it goes.
class StopSignals final : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;
    Q_DISABLE_COPY_MOVE(StopSignals)

    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void stopRequested();

private:
    void takeSignal();

    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
