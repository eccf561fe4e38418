// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A pulled adapter plugged in again: the online window against the simulated
// instrument behind a stable device name (a link, as /dev/serial/by-id has
// one), pulled and plugged in again several times at different moments of
// the once-a-second retry. Measures the time from the device's return to the
// first new value in the list, checks that the list went on without a gap,
// and what a device that stays away costs: open attempts and CPU time.
#include "AppContext.h"
#include "AppWindows.h"
#include "BenchFigures.h"
#include "Language.h"
#include "MeasurementList.h"
#include "OnlineSimulatorHost.h"
#include "PortMapping.h"
#include "PortReconnector.h"
#include "QtSeams.h"
#include "frmOnline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

constexpr int Cycles = 10;
constexpr int MissingSeconds = 5;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    DesktopSeams desktop;
    AppContext ctx(desktop.seams());
    ctx.ProgramDirectory = QCoreApplication::applicationDirPath();
    QString language = QStringLiteral("english");
    LoadLanguage(ctx, language);
    AppWindows windows(ctx);
    windows.setQuitAction([] {});

    sim::OnlineSimulatorOptions options;
    options.engine.protocol = sim::OnlineProtocol::One;
    options.engine.intervalMs = 100;
    for (int i = 1; i <= 5000; ++i)
        options.engine.values.append(i);
    sim::OnlineSimulatorHost instrument(options);
    if (!instrument.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(instrument.errorString()));
        return 1;
    }
    const QString stableName = home.filePath(QStringLiteral("usb-Tavo_Adapter_0001-if00-port0"));
    const auto pointLink = [&] {
        QFile::remove(stableName);
        return QFile::link(instrument.devicePath(), stableName);
    };
    pointLink();
    AssignSerialDevice(ctx, 2, stableName);
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, ctx.AppName, ctx.AppName);
    store.setValue(QStringLiteral("Onlinemode/Port"), QStringLiteral("COM2"));
    store.setValue(QStringLiteral("Onlinemode/settings"), QStringLiteral("2400,n,7,2"));
    store.setValue(QStringLiteral("Onlinemode/Protokoll"), QStringLiteral("Protokoll_1"));
    store.sync();

    frmOnline &window = windows.online();
    window.show();
    window.frmOnlineLaden();
    const auto count = [&] { return window.measurementList().count(); };
    if (!WaitFor([&] { return count() >= 3; })) {
        std::fprintf(stderr, "no values\n");
        return 1;
    }

    QList<double> returnMs;
    int attempts = 0;
    for (int cycle = 0; cycle < Cycles; ++cycle) {
        if (!WaitFor([&] { return instrument.unplugAfter(count()); })) {
            std::fprintf(stderr, "could not pull the cable between two values\n");
            return 1;
        }
        QFile::remove(stableName); // as the system removes the name of a pulled adapter
        WaitFor([&] { return window.reconnector().waiting(); });
        // Away for a while that falls at another moment of the retry second each time.
        QTest::qWait(700 + cycle * 97);
        const int before = count();
        QElapsedTimer back;
        instrument.plugIn();
        pointLink();
        back.start();
        if (!WaitFor([&] { return count() > before; })) {
            std::fprintf(stderr, "no value after the return\n");
            return 1;
        }
        returnMs.append(Milliseconds(back));
        attempts += window.reconnector().attempts();
    }

    // Every line numbered on and the instrument's values in order.
    int gaps = 0;
    const QStringList lines = window.measurementList().lines();
    for (int i = 0; i < lines.size(); ++i) {
        const QString expected = QStringLiteral("%1 +%2.00 mm").arg(i + 1, 5, 10, QLatin1Char('0')).arg(i + 1, 4, 10, QLatin1Char('0'));
        if (!lines.at(i).startsWith(expected))
            ++gaps;
    }

    // A device that stays away.
    WaitFor([&] { return instrument.unplugAfter(count()); });
    QFile::remove(stableName);
    WaitFor([&] { return window.reconnector().waiting(); });
    const double cpuBefore = CpuSeconds();
    QElapsedTimer away;
    away.start();
    QTest::qWait(MissingSeconds * 1000);
    const double awayS = Seconds(away);
    const double cpuMs = (CpuSeconds() - cpuBefore) * 1000;
    const int missingAttempts = window.reconnector().attempts();

    std::sort(returnMs.begin(), returnMs.end());
    std::printf("cycles=%d\n", Cycles);
    std::printf("return_to_first_value_min_ms=%.0f\n", returnMs.first());
    std::printf("return_to_first_value_median_ms=%.0f\n", (returnMs.at(Cycles / 2 - 1) + returnMs.at(Cycles / 2)) / 2);
    std::printf("return_to_first_value_max_ms=%.0f\n", returnMs.last());
    std::printf("open_attempts_per_return=%.1f\n", double(attempts) / Cycles);
    std::printf("list_lines=%lld\n", qlonglong(lines.size()));
    std::printf("lines_out_of_sequence=%d\n", gaps);
    std::printf("missing_device_s=%.1f\n", awayS);
    std::printf("missing_device_open_attempts=%d\n", missingAttempts);
    std::printf("missing_device_cpu_ms=%.1f\n", cpuMs);
    window.hide();
    return 0;
}
