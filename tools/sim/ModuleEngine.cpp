// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleEngine.h"

#include <algorithm>

namespace sim {

namespace {

constexpr qsizetype LongestCommand = 64; // anything longer is noise; keep no more of it

QByteArray StatusLine(char letter)
{
    return QByteArray("!") + letter + "\r\n";
}

ModuleCommand CommandKind(const QByteArray &command)
{
    if (command == "$B")
        return ModuleCommand::BatteryCheck;
    if (command == "$C")
        return ModuleCommand::Clear;
    if (command == "$R000")
        return ModuleCommand::ReadFirst;
    if (command == "$N")
        return ModuleCommand::ReadNext;
    return ModuleCommand::Unknown;
}

} // namespace

int CommandCounts::total() const
{
    return batteryCheck + clear + readFirst + readNext + unknown;
}

QByteArray ModuleExchange::answer() const
{
    return pieces.join();
}

ModuleEngine::ModuleEngine(const ModuleImage &image, const ModuleFaults &faults)
    : m_image(image)
    , m_faults(faults)
    , m_random(0x7a5c) // fixed, so garbage is the same on every run
{
}

QList<ModuleExchange> ModuleEngine::receive(QByteArrayView bytes)
{
    m_receivedLog.append(bytes);
    QList<ModuleExchange> exchanges;
    for (const char byte : bytes) {
        const bool pairedLf = byte == '\n' && m_afterCr;
        m_afterCr = byte == '\r';
        if (pairedLf)
            continue;
        if (byte == '\r' || byte == '\n') {
            if (!m_partial.isEmpty())
                exchanges.append(execute(m_partial));
            m_partial.clear();
        } else if (m_partial.size() < LongestCommand) {
            m_partial.append(byte);
        }
    }
    return exchanges;
}

void ModuleEngine::clearRecords()
{
    m_receivedLog.clear();
    m_counts = {};
}

ModuleExchange ModuleEngine::execute(const QByteArray &command)
{
    ModuleExchange exchange;
    exchange.command = command;
    exchange.kind = CommandKind(command);
    QByteArray answer;
    switch (exchange.kind) {
    case ModuleCommand::BatteryCheck:
        ++m_counts.batteryCheck;
        answer = StatusLine(m_faults.lowBattery ? 'B' : 'O');
        break;
    case ModuleCommand::Clear:
        ++m_counts.clear;
        m_image.fill(0x00);
        m_address.reset();
        answer = StatusLine('O');
        break;
    case ModuleCommand::ReadFirst:
        ++m_counts.readFirst;
        m_address = 0;
        exchange.address = 0;
        answer = readAnswer(0);
        break;
    case ModuleCommand::ReadNext:
        ++m_counts.readNext;
        if (!m_address) {
            answer = StatusLine('K');
            break;
        }
        // Past the end the position stays at 1024: every further "$N" is refused.
        m_address = std::min(*m_address + 1, ModuleBytes);
        exchange.address = *m_address;
        answer = readAnswer(*m_address);
        break;
    case ModuleCommand::Unknown:
        ++m_counts.unknown;
        answer = StatusLine('K');
        break;
    }
    const bool silenced = m_faults.silent
                          || (exchange.address && m_faults.silentFrom && *exchange.address >= *m_faults.silentFrom);
    if (!silenced)
        exchange.pieces = split(answer);
    return exchange;
}

QByteArray ModuleEngine::readAnswer(int address)
{
    if (address >= ModuleBytes)
        return StatusLine('K');
    if (address == m_faults.garbageAt)
        return garbageLine();
    if (address == m_faults.errorAt)
        return StatusLine(m_faults.errorLetter);
    return "!R" + QByteArray::number(m_image[std::size_t(address)], 16).toUpper().rightJustified(2, '0') + "\r\n";
}

QByteArray ModuleEngine::garbageLine()
{
    // Any byte but a line end, so the receiver still sees exactly one line.
    const auto noise = [this](QByteArrayView excluded) {
        char byte = 0;
        do {
            byte = char(m_random.bounded(256));
        } while (byte == '\r' || byte == '\n' || excluded.contains(byte));
        return byte;
    };
    QByteArray line;
    line += noise({});
    line += noise("ONXBKR");
    line += noise({});
    line += noise({});
    return line + "\r\n";
}

QByteArrayList ModuleEngine::split(const QByteArray &answer) const
{
    const qsizetype count = std::clamp<qsizetype>(m_faults.splitPieces, 1, answer.size());
    QByteArrayList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype length = answer.size() / count + (i < answer.size() % count ? 1 : 0);
        pieces.append(answer.mid(start, length));
        start += length;
    }
    return pieces;
}

} // namespace sim
