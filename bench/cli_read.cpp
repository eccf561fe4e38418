// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line's whole module read, as a script runs it: the real
// tavo-connect read against the simulator at 9600 baud, from the process start
// to its end with both files written, against the pure line time of the 1024
// exchanges; the median of three reads, and the best one. The wake-up wait before the read is left out, as module_read
// leaves it out; start-up, decoding and saving count.
#include "BenchFigures.h"
#include "ModuleSimulatorHost.h"
#include "ModuleTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int PacedBaud = 9600;
constexpr int BitsPerByte = 10;
constexpr int PacedReads = 3;

// One whole read by the program; the process's wall time in ms, or a
// negative value when it failed.
double TimedCliRead(const QString &configHome, const QString &outFile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer elapsed;
    elapsed.start();
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavo-connect"),
                  {QStringLiteral("read"), QStringLiteral("--out"), outFile});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return Milliseconds(elapsed);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const auto module = sim::GenerateModule({2, sim::DefaultRecordCount, std::nullopt});
    sim::ModuleSimulatorOptions options;
    options.image = module->image;
    options.baud = PacedBaud;
    sim::ModuleSimulatorHost host(options);
    if (!host.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(host.errorString()));
        return 1;
    }
    QDir(home.path()).mkpath(QStringLiteral("Tavo Connect"));
    QFile store(home.filePath(QStringLiteral("Tavo Connect/Tavo Connect.conf")));
    if (!store.open(QIODevice::WriteOnly))
        return 1;
    store.write("[interface]\nport=COM1\nbaudrate=9600\n[Ports]\nCOM1=" + host.devicePath().toLocal8Bit() + "\n");
    store.close();

    std::vector<double> processMs;
    std::vector<double> turnaroundsMs;
    for (int run = 0; run < PacedReads; ++run) {
        host.clearRecords();
        const QString outFile = home.filePath(QStringLiteral("bench%1.dat").arg(run));
        const double ms = TimedCliRead(home.path(), outFile);
        if (ms < 0 || !QFile::exists(home.filePath(QStringLiteral("bench%1.csv").arg(run)))) {
            std::fprintf(stderr, "read %d failed\n", run + 1);
            return 1;
        }
        processMs.push_back(ms);
        QList<qint64> turnarounds = host.turnaroundsUs();
        if (!turnarounds.isEmpty())
            turnarounds.removeFirst(); // the wake-up wait before the read command
        for (const qint64 us : std::as_const(turnarounds))
            turnaroundsMs.push_back(us / 1000.0);
    }
    std::sort(turnaroundsMs.begin(), turnaroundsMs.end());
    const auto percentile = [&](double share) {
        return turnaroundsMs.empty() ? 0.0 : turnaroundsMs[size_t(share * double(turnaroundsMs.size() - 1) + 0.5)];
    };
    std::sort(processMs.begin(), processMs.end());
    const double medianMs = processMs[processMs.size() / 2];
    const double bestMs = processMs.front();
    // "$R000" + CR LF and 1023 x "$N" + CR LF out, 1024 answers of "!Rxx" + CR LF back.
    const double lineBytes = (7 + 6) + 1023.0 * (4 + 6);
    const double lineMs = lineBytes * BitsPerByte * 1000.0 / PacedBaud;
    const auto total = [](double ms) { return ms - ModuleTransfer::CommandWaitMs; };

    std::printf("cli_paced_baud=%d\n", PacedBaud);
    std::printf("cli_paced_reads=%d\n", PacedReads);
    std::printf("cli_turnaround_median_ms=%.3f\n", percentile(0.5));
    std::printf("cli_turnaround_p99_ms=%.3f\n", percentile(0.99));
    std::printf("cli_paced_process_median_ms=%.1f\n", medianMs);
    std::printf("cli_paced_total_ms=%.1f\n", total(medianMs));
    std::printf("cli_paced_line_time_ms=%.1f\n", lineMs);
    std::printf("cli_paced_ratio=%.4f\n", total(medianMs) / lineMs);
    std::printf("cli_paced_ratio_best=%.4f\n", total(bestMs) / lineMs);
    return 0;
}
