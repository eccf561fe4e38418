// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleSimulator.h"

namespace sim {

ModuleSimulator::ModuleSimulator(const ModuleSimulatorOptions &options, QObject *parent)
    : Simulator(parent)
    , m_options(options)
    , m_engine(options.image, options.faults)
    , m_line(this)
{
    m_line.setBaud(options.baud);
    m_line.setPieceGapMs(options.splitGapMs);
    connect(&m_line, &DeviceLine::bytesArrived, this, &ModuleSimulator::onBytesArrived);
    connect(&m_line, &DeviceLine::received, this, &ModuleSimulator::onReceived);
    connect(&m_line, &DeviceLine::answerWritten, this, [this](qint64 steadyMicros) { m_answerWrittenUs = steadyMicros; });
    connect(&m_line, &DeviceLine::failed, this, &ModuleSimulator::lineFailed);
}

bool ModuleSimulator::open(QString *error)
{
    return m_options.portPath.isEmpty() ? m_line.openPseudoTerminal(error) : m_line.openDevice(m_options.portPath, error);
}

void ModuleSimulator::close()
{
    m_line.close();
}

QString ModuleSimulator::devicePath() const
{
    return m_line.devicePath();
}

void ModuleSimulator::clearRecords()
{
    m_engine.clearRecords();
    m_timings.clear();
    m_answerWrittenUs.reset();
}

void ModuleSimulator::onBytesArrived(qint64 steadyMicros)
{
    if (m_answerWrittenUs)
        m_timings.append({*m_answerWrittenUs, steadyMicros});
    m_answerWrittenUs.reset();
}

void ModuleSimulator::onReceived(const QByteArray &bytes)
{
    const QList<ModuleExchange> exchanges = m_engine.receive(bytes);
    for (const ModuleExchange &exchange : exchanges) {
        if (!exchange.pieces.isEmpty())
            m_line.send(exchange.pieces);
        Q_EMIT exchanged(exchange);
    }
}

} // namespace sim
