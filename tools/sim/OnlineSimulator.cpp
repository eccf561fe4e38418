// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineSimulator.h"

namespace sim {

OnlineSimulator::OnlineSimulator(const OnlineSimulatorOptions &options, QObject *parent)
    : Simulator(parent)
    , m_options(options)
    , m_engine(options.engine)
    , m_line(this)
    , m_timer(this)
{
    m_line.setBaud(options.baud);
    m_timer.setInterval(options.engine.intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &OnlineSimulator::onTick);
    connect(&m_line, &DeviceLine::received, this, &OnlineSimulator::onReceived);
    connect(&m_line, &DeviceLine::failed, this, &OnlineSimulator::lineFailed);
    connect(&m_line, &DeviceLine::peerConnectedChanged, this, &OnlineSimulator::onPeerConnectedChanged);
}

bool OnlineSimulator::open(QString *error)
{
    m_engine.startLine();
    const bool opened = m_options.portPath.isEmpty() ? m_line.openPseudoTerminal(error)
                                                     : m_line.openDevice(m_options.portPath, error);
    if (opened && m_line.peerConnected())
        onPeerConnectedChanged(true);
    return opened;
}

void OnlineSimulator::close()
{
    m_timer.stop();
    m_line.close();
}

QString OnlineSimulator::devicePath() const
{
    return m_line.devicePath();
}

void OnlineSimulator::clearRecords()
{
    m_engine.clearRecords();
    m_ackTimesUs.clear();
}

void OnlineSimulator::onPeerConnectedChanged(bool connected)
{
    if (!connected) {
        m_timer.stop();
        return;
    }
    // The value of the moment at once, then at the interval.
    m_timer.start();
    QTimer::singleShot(0, this, &OnlineSimulator::onTick);
}

void OnlineSimulator::onTick()
{
    if (!m_line.peerStillConnected())
        return;
    const QByteArray bytes = m_engine.nextTimedValue();
    if (bytes.isEmpty())
        return;
    m_line.send({bytes});
    Q_EMIT valueSent(bytes);
}

void OnlineSimulator::onReceived(const QByteArray &bytes)
{
    const OnlineReceipt receipt = m_engine.receive(bytes);
    if (!receipt.reply.isEmpty())
        m_line.send({receipt.reply});
    for (const RecognisedCommand &command : receipt.commands)
        Q_EMIT commandAnswered(command);
    if (receipt.acks > 0) {
        const qint64 now = SteadyMicros();
        for (int i = 0; i < receipt.acks; ++i)
            m_ackTimesUs.append(now);
        Q_EMIT ackReceived(m_engine.ackCount());
    }
}

} // namespace sim
