// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModuleImage.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <QRandomGenerator>

#include <optional>

namespace sim {

enum class ModuleCommand { BatteryCheck, Clear, ReadFirst, ReadNext, Unknown };

struct CommandCounts
{
    int batteryCheck = 0; // "$B"
    int clear = 0;        // "$C"
    int readFirst = 0;    // "$R000"
    int readNext = 0;     // "$N"
    int unknown = 0;

    int total() const;
    bool operator==(const CommandCounts &) const = default;
};

// Ways the module misbehaves. Addresses are those of the data answers (0 to
// 1023); a fault at an address hits every read of that address, until changed.
struct ModuleFaults
{
    std::optional<int> errorAt; // answer "!" + errorLetter + CR LF instead of the data
    char errorLetter = 'N';
    std::optional<int> garbageAt;  // four random bytes + CR LF, with no known status letter
    std::optional<int> silentFrom; // no answer to reads of this address or beyond
    bool silent = false;           // no answer to anything
    int splitPieces = 1;           // every answer written in this many pieces
    bool lowBattery = false;       // "$B" answers "!B"
};

// One command line and what the module did about it.
struct ModuleExchange
{
    QByteArray command; // as received, without its line end
    ModuleCommand kind = ModuleCommand::Unknown;
    std::optional<int> address; // the address a read was for; 1024 past the end
    QByteArrayList pieces;      // the answer in the pieces it is written in; empty: silence

    QByteArray answer() const;
};

// The memory module's command protocol, without any I/O: bytes in, answers out.
//
// A command is the text before a line end; CR LF, a lone CR and a lone LF all
// end a command, and empty lines are ignored. Answers are "!" + status letter
// + CR LF, data answers "!R" + the byte as two upper-case hexadecimal digits +
// CR LF. "$C" sets all 1024 bytes to 0x00 and forgets the read position. A
// "$N" without a "$R000" first, or after address 1023 was read, answers "!K",
// as does any other text.
class ModuleEngine final
{
public:
    explicit ModuleEngine(const ModuleImage &image = {}, const ModuleFaults &faults = {});

    // Takes bytes as they come (commands may be split or several at once) and
    // returns an exchange per command they complete.
    QList<ModuleExchange> receive(QByteArrayView bytes);

    const ModuleImage &image() const { return m_image; }
    void setImage(const ModuleImage &image) { m_image = image; }
    const ModuleFaults &faults() const { return m_faults; }
    void setFaults(const ModuleFaults &faults) { m_faults = faults; }

    // Every byte received, line ends and noise included.
    const QByteArray &receivedLog() const { return m_receivedLog; }
    const CommandCounts &commandCounts() const { return m_counts; }
    void clearRecords();

    // Bytes of a command not yet ended by a line end.
    qsizetype pendingBytes() const { return m_partial.size(); }

private:
    ModuleExchange execute(const QByteArray &command);
    QByteArray readAnswer(int address);
    QByteArray garbageLine();
    QByteArrayList split(const QByteArray &answer) const;

    ModuleImage m_image{};
    ModuleFaults m_faults;
    QByteArray m_partial;
    bool m_afterCr = false;
    std::optional<int> m_address; // position of the last read; nullopt before "$R000"
    QByteArray m_receivedLog;
    CommandCounts m_counts;
    QRandomGenerator m_random;
};

} // namespace sim
