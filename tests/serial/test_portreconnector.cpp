// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortReconnector.h"
#include "PseudoTerminal.h"
#include "SerialPort.h"
#include "StableDeviceName.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <sys/resource.h>

namespace {

// CPU seconds this process used so far, user and system.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An adapter under a stable device name.
class Adapter
{
public:
    Adapter() { plugIn(); }
    QString path() const { return m_name.path(); }
    PseudoTerminal &line() { return *m_line; }
    void pullOut()
    {
        m_line->hangUp();
        m_name.remove();
    }
    // Plugged in (again), under a new pseudo-terminal number.
    void plugIn()
    {
        m_line = std::make_unique<PseudoTerminal>();
        QVERIFY(m_name.pointTo(m_line->slavePath()));
    }

private:
    StableDeviceName m_name;
    std::unique_ptr<PseudoTerminal> m_line;
};

} // namespace

class TestPortReconnector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returningDeviceIsOpenedAgain();
    void missingDeviceCostsOneAttemptASecond();
    void ownerEndsTheWait_data();
    void ownerEndsTheWait();
};

void TestPortReconnector::returningDeviceIsOpenedAgain()
{
    Adapter adapter;
    SerialPort port;
    port.Settings = QStringLiteral("4800,n,7,2");
    QVERIFY(port.open(adapter.path()));
    PortReconnector reconnector(port);
    QSignalSpy waiting(&reconnector, &PortReconnector::waitingForDevice);
    QSignalSpy reconnected(&reconnector, &PortReconnector::reconnected);

    adapter.pullOut();
    QTRY_COMPARE(waiting.count(), 1);
    QVERIFY(reconnector.waiting());
    QCOMPARE(reconnector.device(), adapter.path());
    QVERIFY(!waiting.first().first().toString().isEmpty()); // the system's reason

    adapter.plugIn();
    QTRY_COMPARE_WITH_TIMEOUT(reconnected.count(), 1, 5000);
    QVERIFY(!reconnector.waiting());
    QVERIFY(port.PortOpen());
    QCOMPARE(port.device(), adapter.path());
    QCOMPARE(port.Settings, QStringLiteral("4800,n,7,2"));
    adapter.line().write("+0001.00mm\r");
    QString arrived;
    QTRY_COMPARE((arrived += port.Input()), QStringLiteral("+0001.00mm\r"));
}

// No busy loop while the device stays away: one open attempt a second, and
// the process is idle in between.
void TestPortReconnector::missingDeviceCostsOneAttemptASecond()
{
    Adapter adapter;
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    QVERIFY(port.open(adapter.path()));
    PortReconnector reconnector(port);
    adapter.pullOut();
    QTRY_VERIFY(reconnector.waiting());

    QElapsedTimer window;
    window.start();
    const double cpuBefore = ProcessCpuSeconds();
    QTest::qWait(3500);
    const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
    const double wallSeconds = window.elapsed() / 1000.0;
    qInfo("attempts=%d in %.2f s, cpu_s=%.3f", reconnector.attempts(), wallSeconds, cpuSeconds);
    QVERIFY(reconnector.attempts() >= 1);
    QVERIFY2(reconnector.attempts() <= int(wallSeconds) + 1, qPrintable(QString::number(reconnector.attempts())));
    QVERIFY2(cpuSeconds < 0.25 * wallSeconds, qPrintable(QString::number(cpuSeconds)));
    QVERIFY(reconnector.waiting());
    QVERIFY(!port.PortOpen());
}

void TestPortReconnector::ownerEndsTheWait_data()
{
    QTest::addColumn<bool>("opensAnother");
    QTest::newRow("port closed (mode switch, exit)") << false;
    QTest::newRow("another device opened") << true;
}

void TestPortReconnector::ownerEndsTheWait()
{
    QFETCH(bool, opensAnother);
    Adapter adapter;
    SerialPort port;
    port.Settings = QStringLiteral("9600,n,8,1");
    QVERIFY(port.open(adapter.path()));
    PortReconnector reconnector(port);
    QSignalSpy reconnected(&reconnector, &PortReconnector::reconnected);
    QSignalSpy abandoned(&reconnector, &PortReconnector::waitAbandoned);
    adapter.pullOut();
    QTRY_VERIFY(reconnector.waiting());
    QCOMPARE(abandoned.count(), 0);

    PseudoTerminal other;
    if (opensAnother)
        QVERIFY(port.open(other.slavePath()));
    else
        port.close();
    QVERIFY(!reconnector.waiting());
    QCOMPARE(abandoned.count(), 1);

    adapter.plugIn();
    QTest::qWait(PortReconnector::RetryIntervalMs + 500);
    QCOMPARE(reconnected.count(), 0);
    QCOMPARE(port.PortOpen(), opensAnother);
    QCOMPARE(port.device(), opensAnother ? other.slavePath() : adapter.path());
}

QTEST_GUILESS_MAIN(TestPortReconnector)
#include "test_portreconnector.moc"
