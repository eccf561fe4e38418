// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <mutex>

struct mosquitto;

// A subscriber on the broker library, listening to every topic of a test
// broker on its own network thread.
class MqttSubscriber
{
public:
    struct Message
    {
        QByteArray topic;
        QByteArray payload;
        bool retained = false;
        std::chrono::steady_clock::time_point received;
    };

    MqttSubscriber();
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber &) = delete;
    MqttSubscriber &operator=(const MqttSubscriber &) = delete;

    // Connects to 127.0.0.1:port and subscribes to "#" with QoS 1.
    bool connectTo(int port, const QString &caFile = QString(), const QString &user = QString(),
                   const QString &password = QString());
    QList<Message> messages() const;
    QList<Message> messagesOn(const QByteArray &topic) const;
    qsizetype count() const;
    // Waits, handling events, until `count` messages on the topic have come.
    bool waitFor(const QByteArray &topic, int count, int timeoutMs = 10000) const;
    void clear();

private:
    static void onMessage(mosquitto *, void *self, const struct mosquitto_message *message);
    static void onSubscribe(mosquitto *, void *self, int, int, const int *);

    mosquitto *m_mosq = nullptr;
    mutable std::mutex m_mutex;
    QList<Message> m_messages;
    bool m_subscribed = false;
};
