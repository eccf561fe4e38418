// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MonitoringLog.h"
#include "MqttClient.h"
#include "MqttSettings.h"
#include "TelegramProtocol.h"

#include <QObject>
#include <QTimer>

#include <memory>

struct AppContext;
class MeasurementPublisher;
class OnlineSession;

// The outcome of a connection in words: "Connected to the broker host:port."
// and the like, a failure with the library's or system's reason (detail) on
// a line of its own. Empty for a state that is no outcome yet.
QString MqttOutcomeText(const AppContext &ctx, MqttState state, MqttFailure failure, const QString &broker,
                        const QString &detail = QString());

// Whether and where the online mode publishes, as the settings, the port and
// the instrument say: apply() starts, remakes or ends the publisher when
// they changed. It also tells what the status panel shows.
class OnlinePublishing final : public QObject
{
    Q_OBJECT
public:
    explicit OnlinePublishing(AppContext &ctx, QObject *parent = nullptr);
    ~OnlinePublishing() override;
    Q_DISABLE_COPY_MOVE(OnlinePublishing)

    void apply();
    // Sends what is queued and says "offline"; apply() starts anew.
    void stop();

    // Publishes what the session lists, types and logs from now on.
    void follow(OnlineSession &session);
    void listLine(const QString &line);

    bool active() const { return m_publisher != nullptr; }

    // The status panel: hidden while nothing is published.
    struct Status
    {
        bool shown = false;
        QString text;    // "MQTT connected", "MQTT reconnecting, 12 queued"
        QString toolTip; // the broker, the outcome in words, the queue
        bool alarm = false;
    };
    Status status() const;

Q_SIGNALS:
    void statusChanged();

private:
    struct Target
    {
        MqttSettings settings;
        QString port, instrument;
        TelegramProtocol protocol = TelegramProtocol::None;
        QString decimal, thousands;
        bool operator==(const Target &) const = default;
    };
    Target currentTarget() const;
    void stateChanged(MqttState state, MqttFailure failure, const QString &detail);
    void refreshQueue();

    AppContext &m_ctx;
    std::unique_ptr<MeasurementPublisher> m_publisher;
    Target m_target;
    MqttState m_state = MqttState::Stopped;
    // The last connection's outcome (Connected or Waiting), kept while the next attempt runs.
    MqttState m_outcome = MqttState::Stopped;
    MqttFailure m_failure = MqttFailure::None;
    QString m_detail;
    bool m_everConnected = false;
    int m_shownQueue = 0;
    QTimer m_queueTimer;
};
