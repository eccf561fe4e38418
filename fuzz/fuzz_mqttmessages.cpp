// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What outside texts become on the broker: the names in the topics, a value
// text in the payload, and the broker address of the command line.
#include "BrokerAddress.h"
#include "MeasurementLine.h"
#include "MeasurementMessages.h"
#include "MqttSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <mosquitto.h>

#include <cstddef>
#include <cstdint>

namespace {

void CheckTopic(const QByteArray &topic, const char *last)
{
    if (topic.contains('+') || topic.contains('#') || topic.contains("//") || topic.startsWith('/')
        || topic.startsWith('$') || !topic.endsWith(QByteArray("/") + last) || QString::fromUtf8(topic).toUtf8() != topic
        || mosquitto_validate_utf8(topic.constData(), int(topic.size())) != MOSQ_ERR_SUCCESS)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList fields =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(QLatin1Char('\n'));
    const auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };

    const MeasurementTopics topics = TopicsFor(field(0), field(1), field(2));
    CheckTopic(topics.value, "value");
    CheckTopic(topics.event, "event");
    CheckTopic(topics.status, "status");

    PublishedValue value;
    value.text = field(3).trimmed();
    value.reading = ValueTextNumber::ForOnlineProtocol(TelegramProtocol::Protocol3, QStringLiteral(","),
                                                       QStringLiteral("."))
                        .read(value.text);
    const QJsonObject json = QJsonDocument::fromJson(ValuePayload(value)).object();
    if (json.value(QStringLiteral("text")).toString() != value.text)
        __builtin_trap();
    SplitListLine(field(3));

    if (const std::optional<BrokerAddress> address = ParseBrokerAddress(field(4))) {
        if (address->host.isEmpty() || (address->port && (*address->port < 1 || *address->port > 65535)))
            __builtin_trap();
        MqttSettings settings;
        settings.host = address->host;
        settings.port = address->port.value_or(1883);
        const std::optional<BrokerAddress> again = ParseBrokerAddress(BrokerName(settings));
        if (!again || again->host != address->host)
            __builtin_trap();
    }
    return 0;
}
