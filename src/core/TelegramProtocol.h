// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// The telegram protocol of the online instrument. The settings store keeps
// its text ("Protokoll_1" ...); inside the program it is this value.
enum class TelegramProtocol {
    None,      // any other text: nothing is parsed
    Protocol1, // CR LF framed values
    Protocol2, // keyword telegrams of the instruments with device control
    Protocol3, // STX ... CR framed values, acknowledged
    TextLines, // one line of text per value, read as the text-line settings say
};

// The protocol a settings text names, compared exactly; None for any other text.
TelegramProtocol ProtocolFromSetting(const QString &text);
// The settings text of a protocol; empty for None.
QString ProtocolSetting(TelegramProtocol protocol);
// 1, 2 or 3; nothing for None and the text lines.
std::optional<int> ProtocolNumber(TelegramProtocol protocol);
