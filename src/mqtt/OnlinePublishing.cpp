// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlinePublishing.h"

#include "AppContext.h"
#include "BrokerAddress.h"
#include "MeasurementPublisher.h"

QString MqttOutcomeText(const AppContext &ctx, MqttState state, MqttFailure failure, const QString &broker,
                        const QString &detail)
{
    if (state == MqttState::Connected)
        return ctx.Text(903).arg(broker);
    if (state != MqttState::Waiting)
        return QString();
    const auto withReason = [&detail](const QString &outcome) {
        return detail.isEmpty() ? outcome : outcome + QLatin1Char('\n') + detail;
    };
    switch (failure) {
    case MqttFailure::Refused:
        return withReason(ctx.Text(904).arg(broker));
    case MqttFailure::Unreachable:
        return withReason(ctx.Text(905).arg(broker));
    case MqttFailure::NotAuthorised:
        return withReason(ctx.Text(906).arg(broker));
    case MqttFailure::Tls:
        return withReason(ctx.Text(907).arg(broker));
    case MqttFailure::Lost:
        return withReason(ctx.Text(908).arg(broker));
    case MqttFailure::Invalid:
    case MqttFailure::None:
        break;
    }
    return ctx.Text(909).arg(detail.isEmpty() ? broker : detail);
}

OnlinePublishing::OnlinePublishing(AppContext &ctx, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
{
    m_queueTimer.setInterval(500);
    connect(&m_queueTimer, &QTimer::timeout, this, &OnlinePublishing::refreshQueue);
}

// Quietly: whoever listens to the status may be going as well.
OnlinePublishing::~OnlinePublishing()
{
    if (m_publisher)
        m_publisher->finish();
}

OnlinePublishing::Target OnlinePublishing::currentTarget() const
{
    return {m_ctx.Mqtt, m_ctx.OnlinePort, PublishedInstrument(m_ctx), m_ctx.OnlineProtocol, m_ctx.DecimalChar,
            m_ctx.ThousandsSeparator};
}

void OnlinePublishing::apply()
{
    const Target target = currentTarget();
    if (m_publisher && target == m_target)
        return;
    // The old topics say "offline" before the new ones say "online".
    if (m_publisher) {
        m_publisher->finish();
        m_publisher.reset();
    }
    m_target = target;
    m_state = MqttState::Stopped;
    m_outcome = MqttState::Stopped;
    m_failure = MqttFailure::None;
    m_detail.clear();
    m_everConnected = false;
    m_shownQueue = 0;
    if (target.settings.enabled) {
        m_publisher = std::make_unique<MeasurementPublisher>(m_ctx, target.settings);
        connect(&m_publisher->client(), &MqttClient::stateChanged, this, &OnlinePublishing::stateChanged);
        m_state = MqttState::Connecting;
        m_queueTimer.start();
    } else {
        m_queueTimer.stop();
    }
    Q_EMIT statusChanged();
}

void OnlinePublishing::stop()
{
    m_queueTimer.stop();
    if (!m_publisher)
        return;
    m_publisher->finish();
    m_publisher.reset();
    Q_EMIT statusChanged();
}

void OnlinePublishing::listLine(const QString &line)
{
    if (m_publisher)
        m_publisher->listLine(line);
}

void OnlinePublishing::follow(OnlineSession &session)
{
    PublishSessionValues(session, this, [this] { return m_publisher.get(); });
}

void OnlinePublishing::stateChanged(MqttState state, MqttFailure failure, const QString &detail)
{
    if (state == MqttState::Stopped)
        return;
    m_state = state;
    if (state == MqttState::Connected)
        m_everConnected = true;
    if (state == MqttState::Waiting || state == MqttState::Connected) {
        m_outcome = state;
        m_failure = failure;
        m_detail = detail;
    }
    Q_EMIT statusChanged();
}

void OnlinePublishing::refreshQueue()
{
    const int queued = m_publisher ? m_publisher->client().queueLength() : 0;
    if (queued != m_shownQueue) {
        m_shownQueue = queued;
        Q_EMIT statusChanged();
    }
}

OnlinePublishing::Status OnlinePublishing::status() const
{
    Status status;
    if (!m_publisher)
        return status;
    status.shown = true;
    const int queued = m_publisher->client().queueLength();
    switch (m_state) {
    case MqttState::Connected:
        status.text = m_ctx.Text(911);
        break;
    case MqttState::Waiting:
        status.text = m_ctx.Text(912);
        status.alarm = true;
        break;
    default:
        status.text = m_ctx.Text(m_everConnected ? 912 : 914);
        status.alarm = m_everConnected;
        break;
    }
    if (queued > 0)
        status.text += QStringLiteral(", ") + m_ctx.Text(913).arg(queued);
    const QString broker = BrokerName(m_target.settings);
    QStringList tip;
    const QString outcome = MqttOutcomeText(m_ctx, m_outcome, m_failure, broker, m_detail);
    tip.append(outcome.isEmpty() ? m_ctx.Text(902).arg(broker) : outcome);
    tip.append(m_ctx.Text(910).arg(QString::fromUtf8(m_publisher->topics().value)));
    tip.append(m_ctx.Text(915).arg(queued).arg(m_publisher->client().dropped()));
    status.toolTip = tip.join(QLatin1Char('\n'));
    return status;
}
