// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Publishing to a broker on this machine with the online window open:
//   mqtt_values_per_s       values handed to the window's publisher as the
//                           list hands them, until a subscriber has them all
//   mqtt_publish_call_us    what that costs the window's thread per value
//   window_values_per_s, window_with_mqtt_values_per_s
//                           the whole window listing values, without and with
//                           publishing (the list is the dearer part)
//   mqtt_latency_ms_*       from the list to the subscriber at 500 values/s
//   mqtt_client_values_per_s the client alone, without a window
// Starts its own broker on a free loopback port; runs under the offscreen
// platform.
#include "AppContext.h"
#include "AppWindows.h"
#include "BenchFigures.h"
#include "Language.h"
#include "MeasurementLine.h"
#include "MosquittoBroker.h"
#include "MqttClient.h"
#include "MqttSubscriber.h"
#include "OnlinePublishing.h"
#include "OnlineSession.h"
#include "QtSeams.h"
#include "frmOnline.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int ThroughputValues = 20000;
constexpr int LatencyValues = 5000;
constexpr int LatencyRatePerSecond = 500;

const QString Stamp = QStringLiteral("2026-03-08 16:06:09");
const QString Value = QStringLiteral("+0012.34 mm");
// The telegram of Value from an instrument of the first protocol.
const QString Telegram = QStringLiteral("\r\n+0012.34mm\r");

// Every value arrived, or says how many did not.
bool AllArrived(const MqttSubscriber &subscriber, int count)
{
    const QDeadlineTimer deadline(60000);
    while (subscriber.count() < count) {
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "published values missing: %lld of %d\n", qlonglong(count - subscriber.count()), count);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// Values listed as fast as the window takes them; a receive step brings a few
// values and lets the window repaint.
void ListValues(frmOnline &window, int count)
{
    for (int i = 1; i <= count; ++i) {
        window.session().receive(Telegram);
        if (i % 4 == 0)
            QCoreApplication::processEvents();
    }
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(share * double(values.size()))));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());

    MosquittoBroker broker;
    if (!broker.start()) {
        std::fprintf(stderr, "no broker: %s\n", qPrintable(broker.error()));
        return 1;
    }
    MqttSubscriber subscriber;
    if (!subscriber.connectTo(broker.port())) {
        std::fprintf(stderr, "the subscriber cannot connect\n");
        return 1;
    }

    // The client alone, without a window: the ceiling of the engine.
    {
        MqttEndpoint endpoint;
        endpoint.host = QStringLiteral("127.0.0.1");
        endpoint.port = broker.port();
        MqttClient client(endpoint);
        client.start();
        QElapsedTimer timer;
        timer.start();
        constexpr int Count = 100000;
        const QByteArray payload(160, 'x');
        for (int i = 0; i < Count; ++i)
            client.publish({QByteArrayLiteral("bench/raw"), payload, false});
        if (!AllArrived(subscriber, Count))
            return 1;
        std::printf("mqtt_client_values_per_s=%.0f\n", Count / Seconds(timer));
        client.finish(std::chrono::seconds(3));
        subscriber.clear();
    }

    DesktopSeams desktop;
    AppContext ctx(desktop.seams());
    ctx.ProgramDirectory = QCoreApplication::applicationDirPath();
    QString language = QStringLiteral("english");
    LoadLanguage(ctx, language);
    ctx.OnlinePort = QStringLiteral("COM2");
    ctx.OnlineProtocol = TelegramProtocol::Protocol1;
    AppWindows windows(ctx);
    windows.setQuitAction([] {});
    frmOnline &window = windows.online();
    window.resize(1000, 660);
    window.show();
    QCoreApplication::processEvents();

    // The window alone, for comparison: the list is the dearer part.
    QElapsedTimer timer;
    timer.start();
    ListValues(window, ThroughputValues);
    std::printf("window_values_per_s=%.0f\n", ThroughputValues / Seconds(timer));
    window.cmdDelAll_Click();

    ctx.Mqtt.enabled = true;
    ctx.Mqtt.host = QStringLiteral("127.0.0.1");
    ctx.Mqtt.port = broker.port();
    window.publishing().apply();
    const QDeadlineTimer connectBy(10000);
    while (window.publishing().status().text != ctx.Text(911) && !connectBy.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    subscriber.clear();

    // The publisher with the window open: each value handed over as the list
    // hands it, counted until the subscriber has them all.
    timer.restart();
    QElapsedTimer calls;
    qint64 callNs = 0;
    for (int i = 1; i <= ThroughputValues; ++i) {
        const QString line = ListLine(i, Value, Stamp);
        calls.start();
        window.publishing().listLine(line);
        callNs += calls.nsecsElapsed();
        if (i % 4 == 0)
            QCoreApplication::processEvents();
    }
    if (!AllArrived(subscriber, ThroughputValues))
        return 1;
    std::printf("mqtt_values_per_s=%.0f\n", ThroughputValues / Seconds(timer));
    std::printf("mqtt_publish_call_us=%.2f\n", double(callNs) / 1000.0 / ThroughputValues);
    subscriber.clear();

    // The whole window, listing and publishing: the list stays the dearer part.
    timer.restart();
    ListValues(window, ThroughputValues);
    if (!AllArrived(subscriber, ThroughputValues))
        return 1;
    std::printf("window_with_mqtt_values_per_s=%.0f\n", ThroughputValues / Seconds(timer));
    window.cmdDelAll_Click();
    subscriber.clear();

    // A steady stream: the time from the list to the subscriber.
    std::vector<SteadyClock::time_point> listed(LatencyValues + 1);
    const auto start = SteadyClock::now();
    const auto step = std::chrono::nanoseconds(1'000'000'000 / LatencyRatePerSecond);
    for (int i = 1; i <= LatencyValues; ++i) {
        const auto due = start + step * i;
        while (SteadyClock::now() < due) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(100);
        }
        listed[size_t(i)] = SteadyClock::now();
        window.session().receive(Telegram);
    }
    if (!AllArrived(subscriber, LatencyValues))
        return 1;
    std::vector<double> latencies;
    const qint64 firstSeq = 2 * ThroughputValues;
    for (const auto &message : subscriber.messages()) {
        const qint64 seq = QJsonDocument::fromJson(message.payload).object().value(QStringLiteral("seq")).toInteger();
        const qint64 index = seq - firstSeq;
        if (index >= 1 && index <= LatencyValues)
            latencies.push_back(std::chrono::duration<double, std::milli>(message.received - listed[size_t(index)]).count());
    }
    std::printf("mqtt_latency_samples=%zu\n", latencies.size());
    std::printf("mqtt_latency_ms_p50=%.3f\n", Percentile(latencies, 0.50));
    std::printf("mqtt_latency_ms_p99=%.3f\n", Percentile(latencies, 0.99));
    std::printf("mqtt_latency_ms_max=%.3f\n", Percentile(latencies, 1.0));
    window.publishing().stop();
    return 0;
}
