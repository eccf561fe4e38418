// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MosquittoBroker.h"
#include "MqttClient.h"
#include "MqttSubscriber.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QByteArray ValueTopic = QByteArrayLiteral("bench/value");
const QByteArray StatusTopic = QByteArrayLiteral("bench/status");

MqttEndpoint LocalEndpoint(int port)
{
    MqttEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = port;
    endpoint.statusTopic = StatusTopic;
    return endpoint;
}

QList<int> Numbers(const QList<MqttSubscriber::Message> &messages)
{
    QList<int> numbers;
    for (const auto &message : messages)
        numbers.append(message.payload.toInt());
    return numbers;
}

QList<int> OneToN(int n, int from = 1)
{
    QList<int> numbers;
    for (int i = from; i <= n; ++i)
        numbers.append(i);
    return numbers;
}

// The first arrival of each number, in the order they came: a message whose
// acknowledgement was lost may come twice, and a subscriber drops the copy.
QList<int> FirstArrivals(const QList<int> &numbers)
{
    QList<int> first;
    QSet<int> seen;
    for (int number : numbers) {
        if (!seen.contains(number)) {
            seen.insert(number);
            first.append(number);
        }
    }
    return first;
}

// The state the client reports next, with its failure.
std::pair<MqttState, MqttFailure> NextSettledState(QSignalSpy &spy, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    int seen = 0;
    while (!deadline.hasExpired()) {
        for (; seen < spy.size(); ++seen) {
            const auto state = spy.at(seen).at(0).value<MqttState>();
            if (state == MqttState::Connected || state == MqttState::Waiting)
                return {state, spy.at(seen).at(1).value<MqttFailure>()};
        }
        spy.wait(50);
    }
    return {MqttState::Stopped, MqttFailure::None};
}

} // namespace

class TestMqttClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesArriveInOrderBetweenOnlineAndOffline()
    {
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        MqttSubscriber subscriber;
        QVERIFY(subscriber.connectTo(broker.port()));

        MqttClient client(LocalEndpoint(broker.port()));
        client.start();
        constexpr int Count = 3000;
        for (int i = 1; i <= Count; ++i)
            client.publish({ValueTopic, QByteArray::number(i), false});
        QVERIFY(subscriber.waitFor(ValueTopic, Count));
        QCOMPARE(Numbers(subscriber.messagesOn(ValueTopic)), OneToN(Count));
        QVERIFY(subscriber.waitFor(StatusTopic, 1));
        QCOMPARE(subscriber.messagesOn(StatusTopic).first().payload, QByteArray("online"));

        // Nothing of it left the loopback address.
        const QStringList peers = OwnTcpPeers();
        QVERIFY(!peers.isEmpty());
        for (const QString &peer : peers)
            QVERIFY2(peer.startsWith(QLatin1String("127.0.0.1:")), qPrintable(peer));

        QCOMPARE(client.finish(3s), 0);
        QVERIFY(subscriber.waitFor(StatusTopic, 2));
        QCOMPARE(subscriber.messagesOn(StatusTopic).last().payload, QByteArray("offline"));
        QCOMPARE(subscriber.messagesOn(ValueTopic).size(), Count);

        // The status stays for a dashboard that subscribes later.
        MqttSubscriber late;
        QVERIFY(late.connectTo(broker.port()));
        QVERIFY(late.waitFor(StatusTopic, 1));
        QCOMPARE(late.messagesOn(StatusTopic).first().payload, QByteArray("offline"));
        QVERIFY(late.messagesOn(StatusTopic).first().retained);
    }

    // A broker that goes away mid-stream and returns: every value arrives,
    // in order, and a copy only where an acknowledgement was lost.
    void brokerRestartLosesNoValue()
    {
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        MqttSubscriber subscriber;
        QVERIFY(subscriber.connectTo(broker.port()));
        MqttClient client(LocalEndpoint(broker.port()));
        QSignalSpy states(&client, &MqttClient::stateChanged);
        client.start();

        constexpr int Count = 1500;
        int next = 1;
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            for (int i = 0; i < 5 && next <= Count; ++i)
                client.publish({ValueTopic, QByteArray::number(next++), false});
        });
        feed.start(2);
        QTRY_VERIFY(next > 400);
        broker.stop();
        QTRY_VERIFY_WITH_TIMEOUT(client.queueLength() > 100, 5000);
        QTest::qWait(1500);
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        QTRY_VERIFY_WITH_TIMEOUT(next > Count, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(client.queueLength() == 0, 20000);
        QVERIFY(subscriber.waitFor(ValueTopic, Count, 20000));
        QTest::qWait(200);

        const QList<int> numbers = Numbers(subscriber.messagesOn(ValueTopic));
        QCOMPARE(FirstArrivals(numbers), OneToN(Count));
        qInfo("%lld values arrived twice", qlonglong(numbers.size() - Count));
        QVERIFY2(numbers.size() - Count <= MqttClient::InflightWindow, qPrintable(QString::number(numbers.size())));
        bool reconnected = false;
        for (const auto &state : states)
            reconnected = reconnected || state.at(0).value<MqttState>() == MqttState::Waiting;
        QVERIFY(reconnected);
        QCOMPARE(client.dropped(), 0);
    }

    // Values published before any broker listens are kept up to the bound
    // and sent when one comes.
    void queueKeepsTheNewestUpToItsBound()
    {
        MosquittoBroker broker;
        MqttClient client(LocalEndpoint(broker.port()), nullptr, 10);
        client.start();
        for (int i = 1; i <= 15; ++i)
            client.publish({ValueTopic, QByteArray::number(i), false});
        QCOMPARE(client.queueLength(), 10);
        QCOMPARE(client.dropped(), 5);

        QVERIFY2(broker.start(), qPrintable(broker.error()));
        MqttSubscriber subscriber;
        QVERIFY(subscriber.connectTo(broker.port()));
        QVERIFY(subscriber.waitFor(ValueTopic, 10, 20000));
        QCOMPARE(Numbers(subscriber.messagesOn(ValueTopic)), OneToN(15, 6));
    }

    void connectionOutcomes_data()
    {
        QTest::addColumn<QString>("brokerUser");
        QTest::addColumn<bool>("brokerTls");
        QTest::addColumn<bool>("brokerRunning");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("caFile"); // "right", "other", "missing" or empty
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("failure");

        const int connected = int(MqttState::Connected);
        const int waiting = int(MqttState::Waiting);
        const QString user = QStringLiteral("bench");
        const QString none;
        const QString local = QStringLiteral("127.0.0.1");
        QTest::newRow("anonymous") << none << false << true << none << none << none << local << connected << int(MqttFailure::None);
        QTest::newRow("user and password") << user << false << true << user << QStringLiteral("s3cret") << none << local
                                           << connected << int(MqttFailure::None);
        QTest::newRow("wrong password") << user << false << true << user << QStringLiteral("guess") << none << local << waiting
                                        << int(MqttFailure::NotAuthorised);
        QTest::newRow("no user for a closed broker") << user << false << true << none << none << none << local << waiting
                                                     << int(MqttFailure::NotAuthorised);
        QTest::newRow("nothing listens") << none << false << false << none << none << none << local << waiting
                                         << int(MqttFailure::Refused);
        QTest::newRow("TLS") << none << true << true << none << none << QStringLiteral("right") << QStringLiteral("localhost")
                             << connected << int(MqttFailure::None);
        QTest::newRow("TLS with a foreign CA") << none << true << true << none << none << QStringLiteral("other") << local
                                               << waiting << int(MqttFailure::Tls);
        QTest::newRow("TLS without the CA file") << none << true << true << none << none << QStringLiteral("missing") << local
                                                 << waiting << int(MqttFailure::Tls);
        QTest::newRow("no host") << none << false << true << none << none << none << QString() << waiting
                                 << int(MqttFailure::Invalid);
    }

    void connectionOutcomes()
    {
        QFETCH(QString, brokerUser);
        QFETCH(bool, brokerTls);
        QFETCH(bool, brokerRunning);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, caFile);
        QFETCH(QString, host);
        QFETCH(int, state);
        QFETCH(int, failure);

        MosquittoBroker broker({brokerUser, QStringLiteral("s3cret"), brokerTls});
        if (brokerRunning)
            QVERIFY2(broker.start(), qPrintable(broker.error()));
        MqttEndpoint endpoint = LocalEndpoint(broker.port());
        endpoint.host = host;
        endpoint.user = user;
        endpoint.password = password;
        endpoint.tls = !caFile.isEmpty();
        if (caFile == QLatin1String("right"))
            endpoint.caFile = broker.caFile();
        else if (caFile == QLatin1String("other"))
            endpoint.caFile = broker.otherCaFile();
        else if (caFile == QLatin1String("missing"))
            endpoint.caFile = broker.caFile() + QStringLiteral(".gone");
        MqttClient client(endpoint);
        QSignalSpy states(&client, &MqttClient::stateChanged);
        client.start();
        const auto [reached, why] = NextSettledState(states);
        QCOMPARE(int(reached), state);
        QCOMPARE(int(why), failure);
    }
};

QTEST_GUILESS_MAIN(TestMqttClient)
#include "test_mqttclient.moc"
