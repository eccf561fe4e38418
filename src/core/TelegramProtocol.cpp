// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TelegramProtocol.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<TelegramProtocol, const char *>, 4> SettingTexts = {{
    {TelegramProtocol::Protocol1, "Protokoll_1"},
    {TelegramProtocol::Protocol2, "Protokoll_2"},
    {TelegramProtocol::Protocol3, "Protokoll_3"},
    {TelegramProtocol::TextLines, "Protokoll_Text"},
}};

} // namespace

TelegramProtocol ProtocolFromSetting(const QString &text)
{
    for (const auto &[protocol, setting] : SettingTexts) {
        if (text == QLatin1String(setting))
            return protocol;
    }
    return TelegramProtocol::None;
}

QString ProtocolSetting(TelegramProtocol protocol)
{
    for (const auto &[known, setting] : SettingTexts) {
        if (known == protocol)
            return QLatin1String(setting);
    }
    return QString();
}

std::optional<int> ProtocolNumber(TelegramProtocol protocol)
{
    switch (protocol) {
    case TelegramProtocol::Protocol1: return 1;
    case TelegramProtocol::Protocol2: return 2;
    case TelegramProtocol::Protocol3: return 3;
    case TelegramProtocol::TextLines:
    case TelegramProtocol::None: break;
    }
    return std::nullopt;
}
