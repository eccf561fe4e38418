// The command line's whole module read, as a script runs it: the real
// tavo-connect read against the simulator at 9600 baud, from the process start
// to its end with both files written, against the pure line time of the 1024
// exchanges. The wake-up wait before the read is left out, as module_read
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

#include <cstdio>

namespace {

constexpr int PacedBaud = 9600;
constexpr int BitsPerByte = 10;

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

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer elapsed;
    elapsed.start();
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavo-connect"),
                  {QStringLiteral("read"), QStringLiteral("--out"), home.filePath(QStringLiteral("bench.dat"))});
    if (!process.waitForFinished(120000) || process.exitCode() != 0
        || !QFile::exists(home.filePath(QStringLiteral("bench.csv")))) {
        std::fprintf(stderr, "read failed: exit code %d\n", process.exitCode());
        return 1;
    }
    const double processMs = Milliseconds(elapsed);
    const double totalMs = processMs - ModuleTransfer::CommandWaitMs;
    // "$R000" + CR LF and 1023 x "$N" + CR LF out, 1024 answers of "!Rxx" + CR LF back.
    const double lineBytes = (7 + 6) + 1023.0 * (4 + 6);
    const double lineMs = lineBytes * BitsPerByte * 1000.0 / PacedBaud;

    std::printf("cli_paced_baud=%d\n", PacedBaud);
    std::printf("cli_paced_process_ms=%.1f\n", processMs);
    std::printf("cli_paced_total_ms=%.1f\n", totalMs);
    std::printf("cli_paced_line_time_ms=%.1f\n", lineMs);
    std::printf("cli_paced_ratio=%.4f\n", totalMs / lineMs);
    return 0;
}
