// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The broker the online values are published to (settings section "MQTT").
struct MqttSettings
{
    static constexpr int DefaultPort = 1883;
    static constexpr int DefaultTlsPort = 8883;

    bool enabled = false;
    QString host;
    int port = DefaultPort;
    QString clientId; // empty: a new one at each connection
    QString topicPrefix = QStringLiteral("tavo");
    QString user;
    QString password;
    bool tls = false;
    QString caFile;

    bool operator==(const MqttSettings &) const = default;
};
