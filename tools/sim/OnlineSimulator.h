// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DeviceLine.h"
#include "OnlineEngine.h"
#include "Simulator.h"

#include <QList>
#include <QTimer>

namespace sim {

struct OnlineSimulatorOptions
{
    OnlineOptions engine;
    int baud = 0;     // line pacing; 0: none
    QString portPath; // an existing device; empty: a new pseudo-terminal
};

// An online instrument on a serial line: the engine behind a DeviceLine, with
// a timer that sends the timed values while the program has the line open.
// The first value leaves as soon as it opens, the next ones at the interval;
// while no one listens, none is sent, so none waits to arrive stale.
class OnlineSimulator final : public Simulator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineSimulator)

public:
    explicit OnlineSimulator(const OnlineSimulatorOptions &options, QObject *parent = nullptr);

    bool open(QString *error) override;
    void close() override;
    QString devicePath() const override;

    OnlineEngine &engine() { return m_engine; }
    const OnlineEngine &engine() const { return m_engine; }
    // Steady-clock times (microseconds) at which each ACK was complete.
    const QList<qint64> &ackTimesUs() const { return m_ackTimesUs; }
    // Forgets the received bytes, the commands and the ACKs.
    void clearRecords();

Q_SIGNALS:
    void valueSent(const QByteArray &bytes);
    void commandAnswered(const sim::RecognisedCommand &command);
    void ackReceived(int total);
    void lineFailed(const QString &message);

private:
    void onPeerConnectedChanged(bool connected);
    void onTick();
    void onReceived(const QByteArray &bytes);

    OnlineSimulatorOptions m_options;
    OnlineEngine m_engine;
    DeviceLine m_line;
    QTimer m_timer;
    QList<qint64> m_ackTimesUs;
};

} // namespace sim
