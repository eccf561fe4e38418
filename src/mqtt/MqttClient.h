// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct BrokerLibrary;

// Where and as whom the client connects.
struct MqttEndpoint
{
    QString host;
    int port = 1883;
    QString clientId;  // empty: the library makes one up
    QString user;      // empty: no user name and no password are sent
    QString password;
    bool tls = false;
    QString caFile;    // empty with TLS: the system's certificates
    // Retained "online" at every connection, "offline" as the last will and
    // at an orderly end; empty: no status at all.
    QByteArray statusTopic;
    int keepAliveSeconds = 30;
};

struct MqttMessage
{
    QByteArray topic;
    QByteArray payload;
    bool retain = false;
};

enum class MqttState {
    Stopped,
    Connecting, // an attempt is under way
    Connected,
    Waiting,    // the last attempt or connection failed; the next follows soon
};

enum class MqttFailure {
    None,
    Refused,       // the broker's host turned the connection down
    Unreachable,   // no such host, no route, or no answer in time
    NotAuthorised, // user name, password or client id not accepted
    Tls,           // handshake, certificate or CA file
    Lost,          // an established connection broke
    Invalid,       // the settings cannot make a connection (empty host...)
};

// A publishing MQTT client on the broker library, with its network loop on a
// thread of its own. Messages go out with QoS 1 in the order given. Those not
// yet acknowledged stay queued in memory, up to a bound, and are sent again
// on the next connection, so a broker that goes away and returns loses none
// (a message whose acknowledgement was lost may arrive twice). publish()
// never waits for the network. A failed connection is retried after 1 s,
// doubling up to 30 s.
class MqttClient final : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultQueueLimit = 100000;
    // Sent and not yet acknowledged at one time, at most.
    static constexpr int InflightWindow = 1000;

    explicit MqttClient(MqttEndpoint endpoint, QObject *parent = nullptr, int queueLimit = DefaultQueueLimit);
    ~MqttClient() override;
    Q_DISABLE_COPY_MOVE(MqttClient)

    void start();
    // Queues a message. When the queue is full the oldest queued one is given up.
    void publish(MqttMessage message);
    // Sends what is queued and then the "offline" status, waiting at most
    // `wait` for the broker, and disconnects. Returns how many messages were
    // left unsent. Without a connection it ends at once.
    int finish(std::chrono::milliseconds wait);

    // Queued plus sent but not yet acknowledged.
    int queueLength() const { return m_queueLength.load(); }
    // Given up because the queue was full.
    qint64 dropped() const { return m_dropped.load(); }

Q_SIGNALS:
    // From the owner's thread. failure and detail tell why a Waiting state came.
    void stateChanged(MqttState state, MqttFailure failure, const QString &detail);

private:
    struct Session;
    struct Outcome
    {
        MqttFailure failure = MqttFailure::None;
        QString detail;
        bool wasConnected = false;
    };

    void run();
    Outcome serve(Session &session);
    Outcome connectSession(Session &session);
    void sendQueued(Session &session);
    void requeueUnacknowledged(Session &session);
    bool stopRequested() const { return m_stop.load(); }
    void wake();
    void drainWake();
    void report(MqttState state, MqttFailure failure = MqttFailure::None, const QString &detail = QString());
    void updateQueueLength(const Session *session);

    static void onConnect(struct mosquitto *, void *session, int rc);
    static void onPublish(struct mosquitto *, void *session, int mid);

    const MqttEndpoint m_endpoint;
    const int m_queueLimit;
    const BrokerLibrary *m_lib = nullptr;
    QString m_libError;
    std::thread m_thread;
    int m_wakeFd = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopCondition;
    std::deque<MqttMessage> m_queued; // under m_mutex
    std::atomic<int> m_inflight{0};
    std::atomic<int> m_queueLength{0};
    std::atomic<qint64> m_dropped{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finishing{false};
    std::chrono::steady_clock::time_point m_finishBy; // set before m_finishing
};

Q_DECLARE_METATYPE(MqttState)
Q_DECLARE_METATYPE(MqttFailure)
