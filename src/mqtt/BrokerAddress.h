// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

struct MqttSettings;

struct BrokerAddress
{
    QString host;
    std::optional<int> port; // none when the text names no port
};

// "host", "host:1883", "[::1]:1883" or a bare IPv6 address; nothing for an
// empty host or a port that is not a number from 1 to 65535.
std::optional<BrokerAddress> ParseBrokerAddress(const QString &text);

// "host:port", an IPv6 address in brackets.
QString BrokerName(const MqttSettings &settings);
