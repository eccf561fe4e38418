// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MeasurementLine.h"
#include "MeasurementMessages.h"
#include "MonitoringLog.h"
#include "MqttClient.h"
#include "ValueTextNumber.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <limits>
#include <optional>

struct AppContext;
struct MqttSettings;
class OnlineSession;

// Publishes what the online mode measures: each list line and typed value
// to .../value, each monitoring log line to .../event, and the bench's
// online/offline state retained at .../status. The topics name the
// instrument and port the context holds when it is made; the window makes
// a new one when they change. Nothing here waits for the broker.
class MeasurementPublisher final : public QObject
{
    Q_OBJECT
public:
    // Waited for the queue to empty at the end, at most.
    static constexpr std::chrono::milliseconds FinishWait{3000};

    MeasurementPublisher(AppContext &ctx, const MqttSettings &settings, QObject *parent = nullptr);
    ~MeasurementPublisher() override;
    Q_DISABLE_COPY_MOVE(MeasurementPublisher)

    void listLine(const QString &line);
    void typedValue(const QString &valueText);
    void monitoringEvent(MonitoringEvent event, const QString &logText);
    // Sends the rest of the queue and says "offline"; the count of values
    // that could not be sent is traced.
    void finish();

    MqttClient &client() { return m_client; }
    const MeasurementTopics &topics() const { return m_topics; }

private:
    // Times as milliseconds since 1970 UTC: the zone is looked up once a
    // second, not for each value.
    void publishValue(PublishedValue value, qint64 time);
    // The moment of a list line: the clock's, with its milliseconds, for a
    // stamp of the present second; the stamp's own for an earlier one.
    qint64 listedTime(const QString &stamp);
    void traceState(MqttState state, MqttFailure failure, const QString &detail);

    AppContext &m_ctx;
    const MeasurementTopics m_topics;
    const ValueTextNumber m_reader;
    const QJsonValue m_protocol;
    MqttClient m_client;
    qint64 m_seq = 0;
    IsoTimeText m_isoTime;
    qint64 m_nowSecond = std::numeric_limits<qint64>::min();
    QString m_nowStamp;
    StampReader m_stamps;
    bool m_finished = false;
};

// The endpoint the settings describe, with the status topic given.
MqttEndpoint EndpointFor(const MqttSettings &settings, const QByteArray &statusTopic);
// Instrument level of the topics: the device name, else "protocol-1" (2, 3).
QString PublishedInstrument(const AppContext &ctx);

// Publishes what the session lists, types and logs, through the publisher
// that publisherNow() gives at that moment (null: nothing is published).
// The window and the command line both publish this way.
void PublishSessionValues(OnlineSession &session, QObject *context,
                          std::function<MeasurementPublisher *()> publisherNow);
// Port level of the topics: the port name; for a device path given instead,
// the port name it is assigned to, else its name below /dev with '-' for
// '/' ("pts-2"; a /dev/serial/by-id name without its folder).
QString PublishedPort(const AppContext &ctx);
