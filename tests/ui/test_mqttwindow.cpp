// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceControlPanel.h"
#include "FrmOptionenOnline.h"
#include "MosquittoBroker.h"
#include "MqttOptionsPage.h"
#include "MqttSubscriber.h"
#include "OnlinePublishing.h"
#include "OnlineRunFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

constexpr int BrokerTimeoutMs = 20000;

void StoreBroker(int port, bool enabled = true)
{
    QSettings store = Store();
    store.setValue(QStringLiteral("MQTT/Enabled"), enabled ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    store.setValue(QStringLiteral("MQTT/Host"), QStringLiteral("127.0.0.1"));
    store.setValue(QStringLiteral("MQTT/Port"), QString::number(port));
}

QJsonObject Json(const MqttSubscriber::Message &message)
{
    return QJsonDocument::fromJson(message.payload).object();
}

// A run whose settings publish to a broker of its own, with a subscriber on it.
struct PublishingRun : OnlineRun
{
    MosquittoBroker broker;
    MqttSubscriber subscriber;
    QString error;

    PublishingRun(sim::OnlineProtocol protocol, int intervalMs)
        : OnlineRun(protocol, {12.34}, intervalMs)
    {
        if (!broker.start())
            error = broker.error();
        else if (!subscriber.connectTo(broker.port()))
            error = QStringLiteral("the subscriber cannot connect");
        StoreBroker(broker.port());
    }

    bool waitConnected()
    {
        return QTest::qWaitFor([&] { return window().mqttPanel()->text() == QLatin1String("MQTT connected"); },
                               BrokerTimeoutMs);
    }
};

QStringList EventNames(const QList<MqttSubscriber::Message> &messages)
{
    QStringList names;
    for (const auto &message : messages)
        names.append(Json(message).value(QStringLiteral("event")).toString());
    return names;
}

} // namespace

class TestMqttWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What enters the list and what the monitoring logs reaches a subscriber.
    void listValuesAndMonitoringEventsArePublished()
    {
        PublishingRun run(sim::OnlineProtocol::Two, 100);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        MqttSubscriber &subscriber = run.subscriber;
        run.start();
        frmOnline &w = run.window();
        QVERIFY(WaitForDevicePanel(w));
        const QByteArray base = "tavo/protocol-2/COM2/";
        QVERIFY(run.waitConnected());
        QVERIFY(w.mqttPanel()->isVisible());
        QVERIFY2(w.mqttPanel()->toolTip().contains(QStringLiteral("Values go to %1value").arg(QString::fromUtf8(base))),
                 qPrintable(w.mqttPanel()->toolTip()));

        // A series lists its values; each one is published as listed.
        w.devicePanel().txtLumoIntervall->setText(QStringLiteral("1"));
        FastClock clock(run.fakes.clock);
        QTest::mouseClick(w.devicePanel().cmdControl[7], Qt::LeftButton);
        QVERIFY(run.waitForLines(3));
        QTest::mouseClick(w.devicePanel().cmdControl[8], Qt::LeftButton);
        const QStringList lines = run.lines();
        QVERIFY(subscriber.waitFor(base + "value", int(lines.size()), BrokerTimeoutMs));
        const auto values = subscriber.messagesOn(base + "value");
        QCOMPARE(values.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject json = Json(values.at(i));
            QCOMPARE(json.value(QStringLiteral("number")).toInt(), i + 1);
            QVERIFY2(lines.at(i).contains(json.value(QStringLiteral("text")).toString()), qPrintable(lines.at(i)));
            QCOMPARE(json.value(QStringLiteral("value")).toDouble(), 12.3);
            QCOMPARE(json.value(QStringLiteral("protocol")).toInt(), 2);
            QCOMPARE(json.value(QStringLiteral("time")).toString().left(19).replace(QLatin1Char('T'), QLatin1Char(' ')),
                     lines.at(i).right(19));
        }

        // Monitoring: started, above the limit, stopped, as the log has them.
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("limits.txt"));
        QTest::mouseClick(w.devicePanel().OptionLumo[1], Qt::LeftButton);
        w.devicePanel().txtLumoGrenze[0]->setText(QStringLiteral("10"));
        w.devicePanel().txtLogfile->setText(log);
        QTest::mouseClick(w.devicePanel().cmdControl[11], Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return w.devicePanel().lblOnline[9]->text().startsWith(run.ctx.Text(664)); }, BrokerTimeoutMs));
        QTest::mouseClick(w.devicePanel().cmdControl[12], Qt::LeftButton);
        QVERIFY(subscriber.waitFor(base + "event", 3, BrokerTimeoutMs));
        const auto events = subscriber.messagesOn(base + "event");
        QCOMPARE(EventNames(events),
                 (QStringList{"monitoring_started", "upper_limit_exceeded", "monitoring_stopped"}));
        const QString logged = QString::fromLocal8Bit(ReadFile(log)).split(QStringLiteral("\r\n")).at(1);
        QVERIFY2(logged.endsWith(Json(events.at(1)).value(QStringLiteral("text")).toString()), qPrintable(logged));
        // One running number over values and events.
        QCOMPARE(Json(events.first()).value(QStringLiteral("seq")).toInt(), int(lines.size()) + 1);
    }

    void typedValuesArePublished()
    {
        PublishingRun run(sim::OnlineProtocol::One, 50);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        MqttSubscriber &subscriber = run.subscriber;
        run.start();
        run.window().mnuSend->trigger();
        QVERIFY(QTest::qWaitFor([&] { return run.typed.size() >= 2; }, BrokerTimeoutMs));
        QVERIFY(subscriber.waitFor("tavo/protocol-1/COM2/value", 2, BrokerTimeoutMs));
        const QJsonObject json = Json(subscriber.messagesOn("tavo/protocol-1/COM2/value").last());
        QCOMPARE(json.value(QStringLiteral("mode")).toString(), QStringLiteral("keys"));
        QCOMPARE(json.value(QStringLiteral("text")).toString(), QStringLiteral("+0012.34 mm"));
        QVERIFY(json.value(QStringLiteral("number")).isNull());
    }

    // The list never waits for the broker; the panel says it is away and
    // how much waits, and the values follow when it is back.
    void brokerAwayKeepsTheListAndQueues()
    {
        PublishingRun run(sim::OnlineProtocol::One, 50);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        MosquittoBroker &broker = run.broker;
        MqttSubscriber &subscriber = run.subscriber;
        run.start();
        frmOnline &w = run.window();
        QVERIFY(run.waitConnected());
        QVERIFY(run.waitForLines(2));

        broker.stop();
        const int before = w.measurementList().count();
        QVERIFY(QTest::qWaitFor([&] { return w.mqttPanel()->text().startsWith(QLatin1String("MQTT reconnecting, ")); },
                                BrokerTimeoutMs));
        QVERIFY2(w.mqttPanel()->text().endsWith(QLatin1String(" queued")), qPrintable(w.mqttPanel()->text()));
        QCOMPARE(w.mqttPanel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(run.waitForLines(before + 10));

        QVERIFY2(broker.start(), qPrintable(broker.error()));
        QVERIFY(run.waitConnected());
        const int listed = w.measurementList().count();
        QVERIFY(subscriber.waitFor("tavo/protocol-1/COM2/value", listed, BrokerTimeoutMs));
        QList<int> numbers;
        for (const auto &message : subscriber.messagesOn("tavo/protocol-1/COM2/value")) {
            const int number = Json(message).value(QStringLiteral("number")).toInt();
            if (!numbers.contains(number))
                numbers.append(number);
        }
        QCOMPARE(numbers.mid(0, listed).size(), listed);
        for (int i = 0; i < listed; ++i)
            QCOMPARE(numbers.at(i), i + 1);
    }

    // The page applies on OK: publishing starts with it and ends when it is
    // switched off; the test button says what happened.
    void optionsPageSwitchesPublishingAndTests()
    {
        MosquittoBroker broker({QStringLiteral("bench"), QStringLiteral("s3cret"), false});
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        MqttSubscriber subscriber;
        QVERIFY(subscriber.connectTo(broker.port(), QString(), QStringLiteral("bench"), QStringLiteral("s3cret")));
        OnlineRun run(sim::OnlineProtocol::One, {12.34}, 100);
        run.start();
        frmOnline &w = run.window();
        QVERIFY(!w.mqttPanel()->isVisible()); // off unless switched on
        QVERIFY(!w.publishing().active());

        w.mnuSettings_Click();
        FrmOptionenOnline *options = w.options();
        QVERIFY(options);
        QCOMPARE(options->tabPages->tabText(1), QStringLiteral("MQTT broker"));
        MqttOptionsPage &page = *options->mqttPage;
        QVERIFY(!page.txtHost->isEnabled());
        page.chkPublish->setChecked(true);
        QVERIFY(page.txtHost->isEnabled() && !page.txtCaFile->isEnabled());
        page.txtHost->setText(QStringLiteral("127.0.0.1"));
        page.spnPort->setValue(broker.port());
        page.txtUser->setText(QStringLiteral("bench"));
        page.txtPassword->setText(QStringLiteral("wrong"));
        QTest::mouseClick(page.cmdTest, Qt::LeftButton);
        const QString brokerName = QStringLiteral("127.0.0.1:%1").arg(broker.port());
        QVERIFY(QTest::qWaitFor([&] { return page.cmdTest->isEnabled(); }, BrokerTimeoutMs));
        QVERIFY2(page.lblTestResult->text().startsWith(
                     QStringLiteral("The broker %1 did not accept the user name or password (not authorised).").arg(brokerName)),
                 qPrintable(page.lblTestResult->text()));
        page.txtPassword->setText(QStringLiteral("s3cret"));
        QTest::mouseClick(page.cmdTest, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.cmdTest->isEnabled(); }, BrokerTimeoutMs));
        QCOMPARE(page.lblTestResult->text(), QStringLiteral("Connected to the broker %1.").arg(brokerName));
        // A test says nothing to dashboards.
        QVERIFY(subscriber.messages().isEmpty());

        QTest::mouseClick(options->cmdOK, Qt::LeftButton);
        QCOMPARE(run.ctx.Mqtt.password, QStringLiteral("s3cret"));
        QVERIFY(w.publishing().active());
        QVERIFY(QTest::qWaitFor([&] { return w.mqttPanel()->text() == QLatin1String("MQTT connected"); }, BrokerTimeoutMs));
        // OK applied the instrument chosen on the first page as well.
        const QByteArray base = "tavo/Tavo_S_100/COM2/";
        QVERIFY(subscriber.waitFor(base + "value", 1, BrokerTimeoutMs));

        w.mnuSettings_Click();
        w.options()->mqttPage->chkPublish->setChecked(false);
        QTest::mouseClick(w.options()->cmdOK, Qt::LeftButton);
        QVERIFY(!w.publishing().active());
        QVERIFY(!w.mqttPanel()->isVisible());
        // The status reaches the subscriber through the broker, a little later.
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.messagesOn(base + "status").last().payload, QByteArray("offline"),
                                  BrokerTimeoutMs);
    }

    // Alt and a letter reaches each field of the page, in every language.
    void brokerPageMnemonicsDiffer_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"english", "german", "french", "spain"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void brokerPageMnemonicsDiffer()
    {
        QFETCH(QString, language);
        FakeSeams fakes;
        AppContext ctx(fakes.seams());
        ctx.ProgramDirectory = ShippedProgramDirectory();
        LoadLanguage(ctx, language);
        MqttOptionsPage page(ctx);
        QStringList texts;
        for (const QLabel *label : page.findChildren<QLabel *>()) {
            if (label->buddy())
                texts.append(label->text());
        }
        for (const QAbstractButton *button : page.findChildren<QAbstractButton *>())
            texts.append(button->text());
        QMap<QKeySequence, QString> seen;
        for (const QString &text : texts) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            QVERIFY2(!key.isEmpty(), qPrintable(text));
            QVERIFY2(!seen.contains(key), qPrintable(text + QStringLiteral(" and ") + seen.value(key)));
            seen.insert(key, text);
        }
    }

    void testButtonNamesTlsAndRefusal_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("said");
        QTest::newRow("foreign CA") << true << true << "The secure connection (TLS) to 127.0.0.1:%1 failed";
        QTest::newRow("nothing listens") << false << false << "The broker 127.0.0.1:%1 refused the connection.";
    }
    void testButtonNamesTlsAndRefusal()
    {
        QFETCH(bool, tls);
        QFETCH(bool, running);
        QFETCH(QString, said);
        MosquittoBroker broker({QString(), QString(), tls});
        if (running)
            QVERIFY2(broker.start(), qPrintable(broker.error()));
        FakeSeams fakes;
        AppContext ctx(fakes.seams());
        QString language = QStringLiteral("english");
        ctx.ProgramDirectory = ShippedProgramDirectory();
        LoadLanguage(ctx, language);
        MqttOptionsPage page(ctx);
        page.chkPublish->setChecked(true);
        page.txtHost->setText(QStringLiteral("127.0.0.1"));
        page.chkTls->setChecked(tls);
        page.spnPort->setValue(broker.port());
        page.txtCaFile->setText(tls ? broker.otherCaFile() : QString());
        page.cmdTest_Click();
        QVERIFY(QTest::qWaitFor([&] { return page.cmdTest->isEnabled(); }, BrokerTimeoutMs));
        QVERIFY2(page.lblTestResult->text().startsWith(said.arg(broker.port())), qPrintable(page.lblTestResult->text()));
    }
};

QTEST_MAIN(TestMqttWindow)
#include "test_mqttwindow.moc"
