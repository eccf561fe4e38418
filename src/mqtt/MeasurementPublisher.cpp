// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementPublisher.h"

#include "AppContext.h"
#include "MeasurementLine.h"
#include "OnlineSession.h"
#include "PortMapping.h"
#include "SharedTypes.h"
#include "Trace.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString StateName(MqttState state)
{
    switch (state) {
    case MqttState::Stopped:
        return QStringLiteral("beendet");
    case MqttState::Connecting:
        return QStringLiteral("verbinde");
    case MqttState::Connected:
        return QStringLiteral("verbunden");
    case MqttState::Waiting:
        break;
    }
    return QStringLiteral("nicht verbunden, neuer Versuch folgt");
}

} // namespace

MqttEndpoint EndpointFor(const MqttSettings &settings, const QByteArray &statusTopic)
{
    MqttEndpoint endpoint;
    endpoint.host = settings.host;
    endpoint.port = settings.port;
    endpoint.clientId = settings.clientId;
    endpoint.user = settings.user;
    endpoint.password = settings.password;
    endpoint.tls = settings.tls;
    endpoint.caFile = settings.caFile;
    endpoint.statusTopic = statusTopic;
    return endpoint;
}

QString PublishedInstrument(const AppContext &ctx)
{
    if (!ctx.OnlineDeviceName.trimmed().isEmpty())
        return ctx.OnlineDeviceName;
    // Words a reader of the topics knows, not the settings' key.
    if (const std::optional<int> number = ProtocolNumber(ctx.OnlineProtocol))
        return QStringLiteral("protocol-%1").arg(*number);
    return QStringLiteral("protocol");
}

QString PublishedPort(const AppContext &ctx)
{
    const QString &port = ctx.OnlinePort;
    if (!port.startsWith(QLatin1Char('/')))
        return port;
    const QString device = QFileInfo(port).canonicalFilePath();
    for (int number = 1; number < PortListSize && !device.isEmpty(); ++number) {
        if (QFileInfo(SerialDeviceFor(ctx, number, DeviceReport::Silent)).canonicalFilePath() == device)
            return QStringLiteral("COM%1").arg(number);
    }
    QString name = QDir::cleanPath(port);
    for (const QString &folder : {QStringLiteral("/dev/serial/by-id/"), QStringLiteral("/dev/serial/by-path/"),
                                  QStringLiteral("/dev/")}) {
        if (name.startsWith(folder)) {
            name.remove(0, folder.size());
            break;
        }
    }
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}

MeasurementPublisher::MeasurementPublisher(AppContext &ctx, const MqttSettings &settings, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_topics(TopicsFor(settings.topicPrefix, PublishedInstrument(ctx), PublishedPort(ctx)))
    , m_reader(ValueTextNumber::ForOnlineProtocol(ctx.OnlineProtocol, ctx.DecimalChar, ctx.ThousandsSeparator))
    , m_protocol(ProtocolJson(ctx.OnlineProtocol))
    , m_client(EndpointFor(settings, m_topics.status))
{
    connect(&m_client, &MqttClient::stateChanged, this, &MeasurementPublisher::traceState);
    // The password stays out of the trace.
    Trace(m_ctx, QStringLiteral("MQTT: Broker %1:%2%3%4, Themen %5")
                     .arg(settings.host)
                     .arg(settings.port)
                     .arg(settings.tls ? QStringLiteral(" (TLS)") : QString(),
                          settings.user.isEmpty() ? QString() : QStringLiteral(", Benutzer ") + settings.user,
                          QString::fromUtf8(m_topics.value)));
    m_client.start();
}

MeasurementPublisher::~MeasurementPublisher()
{
    finish();
}

void MeasurementPublisher::listLine(const QString &line)
{
    const std::optional<ListLineParts> parts = SplitListLine(line);
    if (!parts)
        return;
    PublishedValue value;
    value.number = parts->number;
    value.text = parts->valueText.trimmed();
    publishValue(std::move(value), listedTime(parts->stamp));
}

void MeasurementPublisher::typedValue(const QString &valueText)
{
    PublishedValue value;
    value.text = valueText.trimmed();
    value.typed = true;
    publishValue(std::move(value), m_ctx.clock().msecsSinceEpoch());
}

qint64 MeasurementPublisher::listedTime(const QString &stamp)
{
    const qint64 now = m_ctx.clock().msecsSinceEpoch();
    const qint64 second = now >= 0 ? now / 1000 : (now - 999) / 1000;
    if (second != m_nowSecond) {
        m_nowSecond = second;
        m_nowStamp = TimeStamp(QDateTime::fromSecsSinceEpoch(second));
    }
    if (stamp == m_nowStamp)
        return now;
    const std::optional<double> milliseconds = m_stamps.milliseconds(stamp);
    return milliseconds ? qint64(*milliseconds) : now;
}

void MeasurementPublisher::publishValue(PublishedValue value, qint64 time)
{
    if (m_finished)
        return;
    value.seq = ++m_seq;
    value.time = m_isoTime(time);
    value.reading = m_reader.read(value.text);
    value.protocol = m_protocol;
    m_client.publish({m_topics.value, ValuePayload(value), false});
}

void MeasurementPublisher::monitoringEvent(MonitoringEvent event, const QString &logText)
{
    if (m_finished)
        return;
    m_client.publish({m_topics.event, EventPayload(++m_seq, event, logText, m_isoTime(m_ctx.clock().msecsSinceEpoch())), false});
}

void MeasurementPublisher::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    const int unsent = m_client.finish(FinishWait);
    Trace(m_ctx, QStringLiteral("MQTT: beendet, %1 Nachrichten nicht gesendet, %2 verworfen")
                     .arg(unsent)
                     .arg(m_client.dropped()));
}

void MeasurementPublisher::traceState(MqttState state, MqttFailure, const QString &detail)
{
    Trace(m_ctx, QStringLiteral("MQTT: ") + StateName(state) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
}

void PublishSessionValues(OnlineSession &session, QObject *context,
                          std::function<MeasurementPublisher *()> publisherNow)
{
    QObject::connect(&session, &OnlineSession::lineListed, context, [publisherNow](const QString &line) {
        if (MeasurementPublisher *publisher = publisherNow())
            publisher->listLine(line);
    });
    QObject::connect(&session, &OnlineSession::valueTyped, context, [publisherNow](const QString &valueText) {
        if (MeasurementPublisher *publisher = publisherNow())
            publisher->typedValue(valueText);
    });
    QObject::connect(&session, &OnlineSession::monitoringEvent, context,
                     [publisherNow](MonitoringEvent event, const QString &text) {
                         if (MeasurementPublisher *publisher = publisherNow())
                             publisher->monitoringEvent(event, text);
                     });
}
