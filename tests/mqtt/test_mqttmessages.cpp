// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "BrokerAddress.h"
#include "FakeSeams.h"
#include "MeasurementLine.h"
#include "MeasurementMessages.h"
#include "MeasurementPublisher.h"
#include "MqttSettings.h"
#include "PortMapping.h"
#include "PseudoTerminal.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <mosquitto.h>

#include <cstdlib>
#include <ctime>

namespace {

QJsonObject Json(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

class TimeZone
{
public:
    explicit TimeZone(const QByteArray &zone)
        : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone()
    {
        qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

} // namespace

class TestMqttMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topics_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("instrument");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("valueTopic");
        QTest::newRow("plain") << "tavo" << "Tavo S 100" << "COM1" << "tavo/Tavo_S_100/COM1/value";
        QTest::newRow("prefix with levels") << "plant/hall 2/" << "Lumo L 800" << "COM3"
                                            << "plant/hall_2/Lumo_L_800/COM3/value";
        QTest::newRow("no prefix") << "" << "Tavo N 500" << "COM2" << "Tavo_N_500/COM2/value";
        // A name must not reach other topics nor subscribe-only wildcards.
        QTest::newRow("wildcards and separators") << "a/+/#" << "x/y+z#" << "COM#1" << "a/_/_/x_y_z_/COM_1/value";
        QTest::newRow("control characters") << "t\tab" << QString::fromUtf8("Mess\x01ger\xc3\xa4t") << "COM4"
                                            << QString::fromUtf8("t_ab/Mess_ger\xc3\xa4t/COM4/value");
        QTest::newRow("empty instrument") << "tavo" << " " << "COM1" << "tavo/_/COM1/value";
        // Texts the broker library would refuse, so that nothing were published.
        QTest::newRow("non-characters") << QStringLiteral("tavo\uFFFF") << QStringLiteral("S\uFDD0 100") << QStringLiteral("COM\uFFFE1")
                                        << "tavo_/S__100/COM_1/value";
        QTest::newRow("non-character beyond the first plane")
            << "tavo" << QString::fromUcs4(U"x\U0001FFFEy") << "COM1" << "tavo/x_y/COM1/value";
        QTest::newRow("half a surrogate pair") << "tavo" << QString(QChar(0xD800)) + QStringLiteral("a") << "COM1"
                                               << "tavo/_a/COM1/value";
        QTest::newRow("a character beyond the first plane stays")
            << "tavo" << QString::fromUcs4(U"\U0001F4CF") << "COM1" << QString::fromUcs4(U"tavo/\U0001F4CF/COM1/value");
        // A topic beginning with "$" belongs to the broker.
        QTest::newRow("prefix beginning with $") << "$SYS/tavo" << "S" << "COM1" << "_SYS/tavo/S/COM1/value";
        QTest::newRow("no prefix, instrument beginning with $") << "" << "$S" << "COM1" << "_S/COM1/value";
        QTest::newRow("$ inside stays") << "a$" << "S$" << "COM1" << "a$/S$/COM1/value";
    }
    void topics()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, instrument);
        QFETCH(QString, port);
        QFETCH(QString, valueTopic);
        const MeasurementTopics topics = TopicsFor(prefix, instrument, port);
        QCOMPARE(QString::fromUtf8(topics.value), valueTopic);
        const QString base = valueTopic.chopped(int(qstrlen("value")));
        QCOMPARE(QString::fromUtf8(topics.event), base + QStringLiteral("event"));
        QCOMPARE(QString::fromUtf8(topics.status), base + QStringLiteral("status"));
        // The broker library takes each of them.
        for (const QByteArray &topic : {topics.value, topics.event, topics.status}) {
            QCOMPARE(mosquitto_validate_utf8(topic.constData(), int(topic.size())), int(MOSQ_ERR_SUCCESS));
            QCOMPARE(mosquitto_pub_topic_check2(topic.constData(), size_t(topic.size())), int(MOSQ_ERR_SUCCESS));
        }
    }

    // Without a device name the topics say which protocol, and a device given
    // by its path shows as the port name it is assigned to, else by its name.
    void publishedNames_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("valueTopic");
        QTest::newRow("device name") << "Lumo L 800" << "Protokoll_2" << "COM2" << "tavo/Lumo_L_800/COM2/value";
        QTest::newRow("no device name") << " " << "Protokoll_1" << "COM2" << "tavo/protocol-1/COM2/value";
        QTest::newRow("no protocol either") << "" << "" << "COM2" << "tavo/protocol/COM2/value";
        QTest::newRow("assigned device path") << "" << "Protokoll_3" << "assigned" << "tavo/protocol-3/COM3/value";
        QTest::newRow("device path of no port") << "" << "Protokoll_1" << "/dev/pts/917" << "tavo/protocol-1/pts-917/value";
        QTest::newRow("stable name") << "" << "Protokoll_1" << "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"
                                     << "tavo/protocol-1/usb-FTDI_FT232R_A1-if00-port0/value";
        QTest::newRow("a path outside /dev") << "" << "Protokoll_1" << "/tmp/ttyV0" << "tavo/protocol-1/tmp-ttyV0/value";
    }
    void publishedNames()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, protocol);
        QFETCH(QString, port);
        QFETCH(QString, valueTopic);
        TemporarySettings settings;
        FakeSeams fakes;
        AppContext ctx(fakes.seams());
        PseudoTerminal line;
        QVERIFY(line.isOpen());
        QVERIFY(AssignSerialDevice(ctx, 3, line.slavePath()));
        ctx.OnlineDeviceName = deviceName;
        ctx.OnlineProtocol = ProtocolFromSetting(protocol);
        ctx.OnlinePort = port == QLatin1String("assigned") ? line.slavePath() : port;
        const MeasurementTopics topics = TopicsFor(QStringLiteral("tavo"), PublishedInstrument(ctx), PublishedPort(ctx));
        QCOMPARE(QString::fromUtf8(topics.value), valueTopic);
    }

    // The payload carries the value as the list shows it and as a number,
    // read the way each protocol writes it.
    void valuePayloads_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("thousands");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("unit");

        QTest::newRow("protocol 1") << "00001 +0012.34 mm 2026-12-13 14:05:01" << "Protokoll_1" << "," << "." << 1LL
                                    << "+0012.34 mm" << QVariant(12.34) << "mm";
        QTest::newRow("protocol 1, comma") << "00002 -0001,50 mm 2026-12-13 14:05:01" << "Protokoll_1" << "," << "."
                                           << 2LL << "-0001,50 mm" << QVariant(-1.5) << "mm";
        QTest::newRow("protocol 2, series form") << "00017 +012.3 mm   2026-12-13 14:05:01" << "Protokoll_2" << ","
                                                 << "." << 17LL << "+012.3 mm" << QVariant(12.3) << "mm";
        QTest::newRow("protocol 3, groups") << "100000 A-  12.345,6 mm 2026-12-13 14:05:01" << "Protokoll_3" << ","
                                            << "." << 100000LL << "A-  12.345,6 mm" << QVariant(-12345.6) << "mm";
        QTest::newRow("protocol 3, point") << "00003 A+ 1,234.5 mm 2026-12-13 14:05:01" << "Protokoll_3" << "." << ","
                                           << 3LL << "A+ 1,234.5 mm" << QVariant(1234.5) << "mm";
        QTest::newRow("no number in it") << "00004 Err 2026-12-13 14:05:01" << "Protokoll_1" << "," << "." << 4LL
                                         << "Err" << QVariant() << "";
    }
    void valuePayloads()
    {
        QFETCH(QString, line);
        QFETCH(QString, protocol);
        QFETCH(QString, decimal);
        QFETCH(QString, thousands);
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QFETCH(QString, unit);

        const std::optional<ListLineParts> parts = SplitListLine(line);
        QVERIFY(parts);
        PublishedValue published;
        published.seq = 41;
        published.number = parts->number;
        published.text = parts->valueText.trimmed();
        published.reading = ValueTextNumber::ForOnlineProtocol(ProtocolFromSetting(protocol), decimal, thousands).read(published.text);
        published.time = QStringLiteral("2026-12-13T14:05:01.250+00:00");
        published.protocol = ProtocolJson(ProtocolFromSetting(protocol));
        const QJsonObject json = Json(ValuePayload(published));
        QCOMPARE(json.value(QStringLiteral("seq")).toInteger(), 41);
        QCOMPARE(json.value(QStringLiteral("number")).toInteger(), number);
        QCOMPARE(json.value(QStringLiteral("text")).toString(), text);
        if (value.isValid())
            QCOMPARE(json.value(QStringLiteral("value")).toDouble(), value.toDouble());
        else
            QVERIFY(json.value(QStringLiteral("value")).isNull());
        QCOMPARE(json.value(QStringLiteral("unit")).toString(), unit);
        QCOMPARE(json.value(QStringLiteral("protocol")).toInt(), protocol.right(1).toInt());
        QCOMPARE(json.value(QStringLiteral("mode")).toString(), QStringLiteral("list"));
        QVERIFY(json.contains(QStringLiteral("time")));
    }

    void typedValueHasNoListNumber()
    {
        PublishedValue typed;
        typed.seq = 1;
        typed.text = QStringLiteral("+0001.25 mm");
        typed.typed = true;
        typed.time = IsoTimeWithOffset(QDateTime::currentDateTime());
        const QJsonObject json = Json(ValuePayload(typed));
        QVERIFY(json.value(QStringLiteral("number")).isNull());
        QVERIFY(json.value(QStringLiteral("protocol")).isNull());
        QCOMPARE(json.value(QStringLiteral("mode")).toString(), QStringLiteral("keys"));
    }

    void eventPayloads()
    {
        const QJsonObject json = Json(EventPayload(7, MonitoringEvent::UpperLimitExceeded,
                                                   QStringLiteral("Upper limit exceeded since: 2026-12-13 14:05:01 (+21.0 mm)\r\n"),
                                                   QStringLiteral("2026-12-13T14:05:01.000+00:00")));
        QCOMPARE(json.value(QStringLiteral("seq")).toInteger(), 7);
        QCOMPARE(json.value(QStringLiteral("event")).toString(), QStringLiteral("upper_limit_exceeded"));
        QCOMPARE(json.value(QStringLiteral("text")).toString(),
                 QStringLiteral("Upper limit exceeded since: 2026-12-13 14:05:01 (+21.0 mm)"));
        QCOMPARE(EventName(MonitoringEvent::DisturbanceBegins), QStringLiteral("disturbance_begins"));
        QCOMPARE(EventName(MonitoringEvent::DisturbanceEnds), QStringLiteral("disturbance_ends"));
        QCOMPARE(EventName(MonitoringEvent::BackWithinRange), QStringLiteral("back_within_range"));
    }

    void timeCarriesTheOffset_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTC") << QByteArray("UTC") << "2026-12-13T14:05:01.250+00:00";
        QTest::newRow("Berlin, winter") << QByteArray("Europe/Berlin") << "2026-12-13T15:05:01.250+01:00";
        QTest::newRow("Kolkata, half hour") << QByteArray("Asia/Kolkata") << "2026-12-13T19:35:01.250+05:30";
        QTest::newRow("New York, west") << QByteArray("America/New_York") << "2026-12-13T09:05:01.250-05:00";
    }
    void timeCarriesTheOffset()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, expected);
        const TimeZone local(zone);
        const QDateTime moment(QDate(2026, 12, 13), QTime(14, 5, 1, 250), Qt::UTC);
        QCOMPARE(IsoTimeWithOffset(moment), expected);
        // A stream of times gives the same texts, within a second and across one.
        IsoTimeText stream;
        QCOMPARE(stream(moment), expected);
        QCOMPARE(stream(moment.addMSecs(5)), IsoTimeWithOffset(moment.addMSecs(5)));
        QCOMPARE(stream(moment.addMSecs(750)), IsoTimeWithOffset(moment.addMSecs(750)));
        QCOMPARE(stream(moment.addSecs(-3601)), IsoTimeWithOffset(moment.addSecs(-3601)));
    }

    void brokerAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port"); // 0: none given
        QTest::newRow("name") << "broker.plant" << true << "broker.plant" << 0;
        QTest::newRow("name and port") << "broker.plant:1884" << true << "broker.plant" << 1884;
        QTest::newRow("IPv4") << " 127.0.0.1:1883 " << true << "127.0.0.1" << 1883;
        QTest::newRow("IPv6 in brackets") << "[::1]:8883" << true << "::1" << 8883;
        QTest::newRow("bare IPv6") << "fe80::1" << true << "fe80::1" << 0;
        QTest::newRow("port 0") << "broker:0" << false << "" << 0;
        QTest::newRow("port too large") << "broker:65536" << false << "" << 0;
        QTest::newRow("port a word") << "broker:mqtt" << false << "" << 0;
        QTest::newRow("empty host") << ":1883" << false << "" << 0;
        QTest::newRow("nothing") << "" << false << "" << 0;
        QTest::newRow("open bracket") << "[::1:1883" << false << "" << 0;
        QTest::newRow("blank inside") << "bro ker" << false << "" << 0;
        QTest::newRow("a path") << "mqtt://broker" << false << "" << 0;
        QTest::newRow("IPv6 with a zone") << "[fe80::1%eth0]:1883" << true << "fe80::1%eth0" << 1883;
        // Found by fuzzing: two colons made a name an IPv6 address that its own brackets then broke.
        QTest::newRow("colons in a name") << "broker:99k1]:19999" << false << "" << 0;
        QTest::newRow("bracket in a name") << "bro]ker" << false << "" << 0;
    }
    void brokerAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(int, port);
        const std::optional<BrokerAddress> address = ParseBrokerAddress(text);
        QCOMPARE(bool(address), valid);
        if (!valid)
            return;
        QCOMPARE(address->host, host);
        QCOMPARE(address->port.value_or(0), port);
        MqttSettings settings;
        settings.host = address->host;
        settings.port = address->port.value_or(1883);
        QCOMPARE(ParseBrokerAddress(BrokerName(settings))->host, host);
    }
};

QTEST_GUILESS_MAIN(TestMqttMessages)
#include "test_mqttmessages.moc"
