// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MqttClient.h"

#include "BrokerLibrary.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

using namespace std::chrono_literals;

namespace {

// An attempt that has had no answer from the broker by then has failed.
constexpr auto AnswerTime = 10s;
constexpr auto FirstRetryDelay = 1s;
constexpr auto LongestRetryDelay = 30s;
constexpr int PollMilliseconds = 250;
constexpr int QoS = 1;
const QByteArray Online = QByteArrayLiteral("online");
const QByteArray Offline = QByteArrayLiteral("offline");

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

struct MqttClient::Session
{
    struct Sent
    {
        int mid = 0;
        MqttMessage message;
        bool acknowledged = false;
    };

    explicit Session(MqttClient &owner)
        : client(owner)
    {
    }
    ~Session()
    {
        if (mosq)
            client.m_lib->mosquitto_destroy(mosq);
    }
    Q_DISABLE_COPY_MOVE(Session)

    MqttClient &client;
    mosquitto *mosq = nullptr;
    bool connected = false;
    int connackCode = -1;
    std::deque<Sent> sent;
    int offlineMid = -1;
    bool offlineAcknowledged = false;
};

MqttClient::MqttClient(MqttEndpoint endpoint, QObject *parent, int queueLimit)
    : QObject(parent)
    , m_endpoint(std::move(endpoint))
    , m_queueLimit(std::max(1, queueLimit))
{
    qRegisterMetaType<MqttState>();
    qRegisterMetaType<MqttFailure>();
    m_lib = LoadBrokerLibrary(&m_libError);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

MqttClient::~MqttClient()
{
    m_stop = true;
    {
        const std::lock_guard lock(m_mutex);
    }
    m_stopCondition.notify_all();
    wake();
    if (m_thread.joinable())
        m_thread.join();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void MqttClient::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void MqttClient::publish(MqttMessage message)
{
    bool wasEmpty = false;
    {
        const std::lock_guard lock(m_mutex);
        if (int(m_queued.size()) + m_inflight.load() >= m_queueLimit && !m_queued.empty()) {
            m_queued.pop_front();
            ++m_dropped;
        }
        wasEmpty = m_queued.empty();
        m_queued.push_back(std::move(message));
        updateQueueLength(nullptr);
    }
    // The loop takes all that is queued once it wakes; one wake-up will do.
    if (wasEmpty)
        wake();
}

int MqttClient::finish(std::chrono::milliseconds wait)
{
    if (m_thread.joinable()) {
        m_finishBy = std::chrono::steady_clock::now() + wait;
        m_finishing = true;
        {
            const std::lock_guard lock(m_mutex);
        }
        m_stopCondition.notify_all();
        wake();
        m_thread.join();
    }
    return queueLength();
}

void MqttClient::wake()
{
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

void MqttClient::drainWake()
{
    quint64 count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
}

void MqttClient::report(MqttState state, MqttFailure failure, const QString &detail)
{
    QMetaObject::invokeMethod(
        this, [this, state, failure, detail] { Q_EMIT stateChanged(state, failure, detail); }, Qt::QueuedConnection);
}

// Called with m_mutex held.
void MqttClient::updateQueueLength(const Session *session)
{
    if (session)
        m_inflight = int(session->sent.size());
    m_queueLength = int(m_queued.size()) + m_inflight.load();
}

void MqttClient::run()
{
    auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(FirstRetryDelay);
    while (!stopRequested() && !m_finishing) {
        report(MqttState::Connecting);
        Outcome outcome{MqttFailure::Invalid, QStringLiteral("the broker library cannot be loaded: ") + m_libError,
                        false};
        if (m_lib) {
            Session session(*this);
            outcome = serve(session);
            requeueUnacknowledged(session);
        }
        if (stopRequested() || m_finishing)
            break;
        if (outcome.wasConnected)
            delay = FirstRetryDelay;
        report(MqttState::Waiting, outcome.failure, outcome.detail);
        std::unique_lock lock(m_mutex);
        m_stopCondition.wait_for(lock, delay, [this] { return m_stop.load() || m_finishing.load(); });
        delay = std::min<std::chrono::milliseconds>(delay * 2, LongestRetryDelay);
    }
    report(MqttState::Stopped);
}

namespace {

MqttFailure FailureOfErrno(int error)
{
    switch (error) {
    case ECONNREFUSED:
    case ECONNRESET:
    case EPIPE:
        return MqttFailure::Refused;
    default:
        return MqttFailure::Unreachable;
    }
}

} // namespace

MqttClient::Outcome MqttClient::connectSession(Session &s)
{
    const auto invalid = [](const QString &detail) { return Outcome{MqttFailure::Invalid, detail, false}; };
    const QByteArray host = m_endpoint.host.trimmed().toUtf8();
    if (host.isEmpty())
        return invalid(QStringLiteral("no broker host"));
    if (m_endpoint.port < 1 || m_endpoint.port > 65535)
        return invalid(QStringLiteral("port %1 outside 1 to 65535").arg(m_endpoint.port));

    const BrokerLibrary &lib = *m_lib;
    const QByteArray id = m_endpoint.clientId.toUtf8();
    s.mosq = lib.mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, &s);
    if (!s.mosq)
        return invalid(SystemReason(errno));
    lib.mosquitto_int_option(s.mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    lib.mosquitto_int_option(s.mosq, MOSQ_OPT_SEND_MAXIMUM, InflightWindow);
    lib.mosquitto_int_option(s.mosq, MOSQ_OPT_TCP_NODELAY, 1);
    if (!m_endpoint.user.isEmpty()) {
        const QByteArray user = m_endpoint.user.toUtf8();
        const QByteArray password = m_endpoint.password.toUtf8();
        if (lib.mosquitto_username_pw_set(s.mosq, user.constData(), password.isEmpty() ? nullptr : password.constData())
            != MOSQ_ERR_SUCCESS)
            return invalid(QStringLiteral("user name not usable"));
    }
    if (!m_endpoint.statusTopic.isEmpty()
        && lib.mosquitto_will_set(s.mosq, m_endpoint.statusTopic.constData(), int(Offline.size()), Offline.constData(),
                                  QoS, true)
            != MOSQ_ERR_SUCCESS)
        return invalid(QStringLiteral("status topic not usable: ") + QString::fromUtf8(m_endpoint.statusTopic));
    if (m_endpoint.tls) {
        if (m_endpoint.caFile.isEmpty()) {
            lib.mosquitto_int_option(s.mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        } else {
            const QByteArray ca = m_endpoint.caFile.toLocal8Bit();
            if (lib.mosquitto_tls_set(s.mosq, ca.constData(), nullptr, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS)
                return {MqttFailure::Tls, QStringLiteral("the CA file cannot be read: ") + m_endpoint.caFile, false};
        }
    }
    lib.mosquitto_connect_callback_set(s.mosq, &MqttClient::onConnect);
    lib.mosquitto_publish_callback_set(s.mosq, &MqttClient::onPublish);

    errno = 0;
    const int rc = lib.mosquitto_connect_async(s.mosq, host.constData(), m_endpoint.port, m_endpoint.keepAliveSeconds);
    const int error = errno;
    switch (rc) {
    case MOSQ_ERR_SUCCESS:
        return {};
    case MOSQ_ERR_ERRNO:
        return {FailureOfErrno(error), SystemReason(error), false};
    case MOSQ_ERR_EAI:
        return {MqttFailure::Unreachable, QStringLiteral("host not found"), false};
    case MOSQ_ERR_TLS:
        return {MqttFailure::Tls, QString::fromUtf8(lib.mosquitto_strerror(rc)), false};
    default:
        return {MqttFailure::Refused, QString::fromUtf8(lib.mosquitto_strerror(rc)), false};
    }
}

MqttClient::Outcome MqttClient::serve(Session &s)
{
    if (Outcome failed = connectSession(s); failed.failure != MqttFailure::None)
        return failed;

    const BrokerLibrary &lib = *m_lib;
    const auto answerBy = std::chrono::steady_clock::now() + AnswerTime;
    const auto failed = [&s, &lib](int rc, int error) {
        Outcome outcome;
        outcome.wasConnected = s.connected;
        if (s.connackCode > 0) {
            outcome.failure = s.connackCode == 4 || s.connackCode == 5 ? MqttFailure::NotAuthorised
                                                                       : MqttFailure::Refused;
            outcome.detail = QString::fromUtf8(lib.mosquitto_connack_string(s.connackCode));
        } else if (rc == MOSQ_ERR_TLS) {
            outcome.failure = MqttFailure::Tls;
            outcome.detail = QString::fromUtf8(lib.mosquitto_strerror(rc));
        } else if (s.connected) {
            outcome.failure = MqttFailure::Lost;
            outcome.detail = rc == MOSQ_ERR_ERRNO ? SystemReason(error) : QString::fromUtf8(lib.mosquitto_strerror(rc));
        } else if (rc == MOSQ_ERR_ERRNO) {
            outcome.failure = FailureOfErrno(error);
            outcome.detail = SystemReason(error);
        } else if (rc == MOSQ_ERR_AUTH) {
            outcome.failure = MqttFailure::NotAuthorised;
            outcome.detail = QString::fromUtf8(lib.mosquitto_strerror(rc));
        } else {
            outcome.failure = MqttFailure::Refused;
            outcome.detail = QString::fromUtf8(lib.mosquitto_strerror(rc));
        }
        return outcome;
    };

    for (;;) {
        const Outcome ended{MqttFailure::None, QString(), s.connected};
        if (stopRequested())
            return ended; // no DISCONNECT: the broker tells the last will
        const auto now = std::chrono::steady_clock::now();
        const bool finishing = m_finishing.load();
        if (finishing && (!s.connected || now > m_finishBy))
            return ended;
        if (s.connected) {
            sendQueued(s);
            if (finishing && s.offlineMid < 0 && queueLength() == 0 && !m_endpoint.statusTopic.isEmpty()) {
                lib.mosquitto_publish(s.mosq, &s.offlineMid, m_endpoint.statusTopic.constData(), int(Offline.size()),
                                      Offline.constData(), QoS, true);
            }
            if (finishing && queueLength() == 0 && (s.offlineAcknowledged || m_endpoint.statusTopic.isEmpty())) {
                lib.mosquitto_disconnect(s.mosq);
                lib.mosquitto_loop_write(s.mosq, 1);
                return ended;
            }
        } else if (now > answerBy) {
            return {MqttFailure::Unreachable, QStringLiteral("no answer from the broker"), false};
        }

        const int socket = lib.mosquitto_socket(s.mosq);
        if (socket < 0)
            return failed(MOSQ_ERR_NO_CONN, 0);
        pollfd fds[2] = {{socket, short(POLLIN | (lib.mosquitto_want_write(s.mosq) ? POLLOUT : 0)), 0},
                         {m_wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, PollMilliseconds) < 0 && errno != EINTR)
            return failed(MOSQ_ERR_ERRNO, errno);
        if (fds[1].revents & POLLIN)
            drainWake();
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            errno = 0;
            const int rc = lib.mosquitto_loop_read(s.mosq, 1);
            if (rc != MOSQ_ERR_SUCCESS || s.connackCode > 0)
                return failed(rc, errno);
        }
        if (lib.mosquitto_want_write(s.mosq)) {
            errno = 0;
            const int rc = lib.mosquitto_loop_write(s.mosq, 1);
            if (rc != MOSQ_ERR_SUCCESS)
                return failed(rc, errno);
        }
        errno = 0;
        if (const int rc = lib.mosquitto_loop_misc(s.mosq); rc != MOSQ_ERR_SUCCESS)
            return failed(rc, errno);
    }
}

void MqttClient::sendQueued(Session &s)
{
    std::vector<MqttMessage> batch;
    {
        const std::lock_guard lock(m_mutex);
        while (!m_queued.empty() && s.sent.size() + batch.size() < size_t(InflightWindow)) {
            batch.push_back(std::move(m_queued.front()));
            m_queued.pop_front();
        }
    }
    const BrokerLibrary &lib = *m_lib;
    size_t i = 0;
    for (; i < batch.size(); ++i) {
        MqttMessage &message = batch[i];
        int mid = 0;
        const int rc = lib.mosquitto_publish(s.mosq, &mid, message.topic.constData(), int(message.payload.size()),
                                             message.payload.constData(), QoS, message.retain);
        if (rc == MOSQ_ERR_INVAL || rc == MOSQ_ERR_PAYLOAD_SIZE || rc == MOSQ_ERR_MALFORMED_UTF8) {
            ++m_dropped; // can never be sent
            continue;
        }
        if (rc != MOSQ_ERR_SUCCESS)
            break;
        s.sent.push_back({mid, std::move(message), false});
    }
    const std::lock_guard lock(m_mutex);
    for (size_t back = batch.size(); back > i; --back)
        m_queued.push_front(std::move(batch[back - 1]));
    updateQueueLength(&s);
}

void MqttClient::requeueUnacknowledged(Session &s)
{
    const std::lock_guard lock(m_mutex);
    for (auto sent = s.sent.rbegin(); sent != s.sent.rend(); ++sent) {
        if (!sent->acknowledged)
            m_queued.push_front(std::move(sent->message));
    }
    s.sent.clear();
    updateQueueLength(&s);
}

void MqttClient::onConnect(mosquitto *mosq, void *session, int rc)
{
    auto &s = *static_cast<Session *>(session);
    s.connackCode = rc;
    if (rc != 0)
        return;
    s.connected = true;
    const BrokerLibrary &lib = *s.client.m_lib;
    const MqttEndpoint &endpoint = s.client.m_endpoint;
    if (!endpoint.statusTopic.isEmpty())
        lib.mosquitto_publish(mosq, nullptr, endpoint.statusTopic.constData(), int(Online.size()), Online.constData(),
                              QoS, true);
    s.client.report(MqttState::Connected);
}

void MqttClient::onPublish(mosquitto *, void *session, int mid)
{
    auto &s = *static_cast<Session *>(session);
    if (mid == s.offlineMid)
        s.offlineAcknowledged = true;
    for (auto &sent : s.sent) {
        if (sent.mid == mid) {
            sent.acknowledged = true;
            break;
        }
    }
    if (s.sent.empty() || !s.sent.front().acknowledged)
        return;
    while (!s.sent.empty() && s.sent.front().acknowledged)
        s.sent.pop_front();
    const std::lock_guard lock(s.client.m_mutex);
    s.client.updateQueueLength(&s);
}
