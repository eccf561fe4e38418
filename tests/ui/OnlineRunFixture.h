// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One program run with the online window against a simulated instrument on
// COM2, and what the window tests need around it.

#include "AppContext.h"
#include "AppWindows.h"
#include "FakeSeams.h"
#include "KeystrokeOutput.h"
#include "Language.h"
#include "MeasurementList.h"
#include "OnlineSimulatorHost.h"
#include "PortMapping.h"
#include "TestEnvironment.h"
#include "frmOnline.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int ArrivalTimeoutMs = 10000;

const QByteArray Ack("\x02" "ACK\x03", 5);

QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"),
                     QStringLiteral("Tavo Connect"));
}

void StoreOnlineDevice(const QString &port, const QString &settings, const QString &protocol)
{
    QSettings store = Store();
    store.setValue(QStringLiteral("Onlinemode/Port"), port);
    store.setValue(QStringLiteral("Onlinemode/settings"), settings);
    store.setValue(QStringLiteral("Onlinemode/Protokoll"), protocol);
}

// Strokes the window hands to the desktop, kept for the test.
class RecordingBackend final : public KeystrokeBackend
{
public:
    explicit RecordingBackend(QList<QList<KeyStroke>> &typed, bool usable = true)
        : m_typed(typed), m_usable(usable)
    {
    }
    bool available(QString *why) override
    {
        if (!m_usable && why)
            *why = QStringLiteral("no display");
        return m_usable;
    }
    void type(const QList<KeyStroke> &strokes) override { m_typed.append(strokes); }

private:
    QList<QList<KeyStroke>> &m_typed;
    bool m_usable;
};

// One program run with the online window against a simulated instrument on COM2.
struct OnlineRun
{
    TemporarySettings settings;
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    AppWindows windows{ctx};
    std::unique_ptr<sim::OnlineSimulatorHost> instrument;
    QList<QList<KeyStroke>> typed;
    int quits = 0;

    explicit OnlineRun(sim::OnlineProtocol protocol, QList<double> values = {12.34}, int intervalMs = 100)
    {
        QLocale::setDefault(QLocale::c());
        ctx.ProgramDirectory = ShippedProgramDirectory();
        QString language = QStringLiteral("english");
        LoadLanguage(ctx, language);
        windows.setQuitAction([this] { ++quits; });
        sim::OnlineSimulatorOptions options;
        options.engine.protocol = protocol;
        options.engine.values = std::move(values);
        options.engine.intervalMs = intervalMs;
        instrument = std::make_unique<sim::OnlineSimulatorHost>(options);
        instrument->start();
        AssignSerialDevice(ctx, 2, instrument->devicePath());
        const char *names[] = {"", "Protokoll_1", "Protokoll_2", "Protokoll_3"};
        const char *parameters[] = {"", "2400,n,7,2", "4800,n,8,2", "9600,n,8,1"};
        StoreOnlineDevice(QStringLiteral("COM2"), QLatin1String(parameters[int(protocol)]),
                          QLatin1String(names[int(protocol)]));
        window().setKeystrokeBackend(std::make_unique<RecordingBackend>(typed));
    }

    frmOnline &window() { return windows.online(); }

    void start()
    {
        window().show();
        window().frmOnlineLaden();
    }

    QStringList lines() { return window().measurementList().lines(); }

    bool waitForLines(int count)
    {
        return QTest::qWaitFor([&] { return window().measurementList().count() >= count; }, ArrivalTimeoutMs);
    }
};

} // namespace

namespace {

// Lets the program's clock run five times faster than the real one, so the
// device's values (every 100 ms) arrive every half second of program time.
class FastClock
{
public:
    explicit FastClock(SettableClock &clock)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [&clock] { clock.advanceSeconds(0.25); });
        m_timer.start(50);
    }

private:
    QTimer m_timer;
};

bool WaitForDevicePanel(frmOnline &w)
{
    return QTest::qWaitFor([&] { return w.frmControl[1]->isEnabled() && !w.TimerReset->isActive(); }, ArrivalTimeoutMs);
}

} // namespace
