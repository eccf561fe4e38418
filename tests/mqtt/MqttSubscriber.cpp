// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MqttSubscriber.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <mosquitto.h>

MqttSubscriber::MqttSubscriber()
{
    mosquitto_lib_init();
    // A lasting session: what is published while a restarted broker waits
    // for this subscriber to come back is kept for it.
    static int instance = 0;
    const QByteArray id = "test-subscriber-" + QByteArray::number(QCoreApplication::applicationPid()) + '-'
        + QByteArray::number(++instance);
    m_mosq = mosquitto_new(id.constData(), false, this);
    mosquitto_message_callback_set(m_mosq, &MqttSubscriber::onMessage);
    mosquitto_subscribe_callback_set(m_mosq, &MqttSubscriber::onSubscribe);
}

MqttSubscriber::~MqttSubscriber()
{
    mosquitto_disconnect(m_mosq);
    mosquitto_loop_stop(m_mosq, false);
    mosquitto_destroy(m_mosq);
}

bool MqttSubscriber::connectTo(int port, const QString &caFile, const QString &user, const QString &password)
{
    if (!caFile.isEmpty() && mosquitto_tls_set(m_mosq, caFile.toLocal8Bit().constData(), nullptr, nullptr, nullptr, nullptr))
        return false;
    if (!user.isEmpty())
        mosquitto_username_pw_set(m_mosq, user.toUtf8().constData(), password.toUtf8().constData());
    if (mosquitto_connect(m_mosq, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS)
        return false;
    if (mosquitto_loop_start(m_mosq) != MOSQ_ERR_SUCCESS || mosquitto_subscribe(m_mosq, nullptr, "#", 1) != MOSQ_ERR_SUCCESS)
        return false;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_subscribed)
                return true;
        }
        QTest::qWait(10);
    }
    return false;
}

QList<MqttSubscriber::Message> MqttSubscriber::messages() const
{
    const std::lock_guard lock(m_mutex);
    return m_messages;
}

qsizetype MqttSubscriber::count() const
{
    const std::lock_guard lock(m_mutex);
    return m_messages.size();
}

QList<MqttSubscriber::Message> MqttSubscriber::messagesOn(const QByteArray &topic) const
{
    QList<Message> on;
    for (const Message &message : messages()) {
        if (message.topic == topic)
            on.append(message);
    }
    return on;
}

bool MqttSubscriber::waitFor(const QByteArray &topic, int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (messagesOn(topic).size() < count) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

void MqttSubscriber::clear()
{
    const std::lock_guard lock(m_mutex);
    m_messages.clear();
}

void MqttSubscriber::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *subscriber = static_cast<MqttSubscriber *>(self);
    const std::lock_guard lock(subscriber->m_mutex);
    subscriber->m_messages.append({QByteArray(message->topic),
                                   QByteArray(static_cast<const char *>(message->payload), message->payloadlen),
                                   message->retain, std::chrono::steady_clock::now()});
}

void MqttSubscriber::onSubscribe(mosquitto *, void *self, int, int, const int *)
{
    auto *subscriber = static_cast<MqttSubscriber *>(self);
    const std::lock_guard lock(subscriber->m_mutex);
    subscriber->m_subscribed = true;
}
