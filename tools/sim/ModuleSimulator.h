// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DeviceLine.h"
#include "ModuleEngine.h"
#include "Simulator.h"

#include <QList>

#include <optional>

namespace sim {

struct ModuleSimulatorOptions
{
    ModuleImage image{};
    ModuleFaults faults;
    int baud = 0;        // line pacing; 0: none
    int splitGapMs = 2;  // pause between the pieces of a split answer
    QString portPath;    // an existing device; empty: a new pseudo-terminal
};

// One exchange's gap on the program's side: from the last byte of an answer
// to the first byte of the next command (steady clock, microseconds).
struct ExchangeTiming
{
    qint64 answerWrittenUs = 0;
    qint64 nextCommandUs = 0;

    qint64 turnaroundUs() const { return nextCommandUs - answerWrittenUs; }
};

// A memory module on a serial line: the protocol engine behind a DeviceLine.
class ModuleSimulator final : public Simulator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleSimulator)

public:
    explicit ModuleSimulator(const ModuleSimulatorOptions &options, QObject *parent = nullptr);

    bool open(QString *error) override;
    void close() override;
    QString devicePath() const override;

    ModuleEngine &engine() { return m_engine; }
    const ModuleEngine &engine() const { return m_engine; }
    const QList<ExchangeTiming> &timings() const { return m_timings; }
    // Forgets the received bytes, the command counts and the timings.
    void clearRecords();

Q_SIGNALS:
    void exchanged(const sim::ModuleExchange &exchange);
    void lineFailed(const QString &message);

private:
    void onBytesArrived(qint64 steadyMicros);
    void onReceived(const QByteArray &bytes);

    ModuleSimulatorOptions m_options;
    ModuleEngine m_engine;
    DeviceLine m_line;
    QList<ExchangeTiming> m_timings;
    std::optional<qint64> m_answerWrittenUs; // an answer is out and the next command not yet in
};

} // namespace sim
