// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A whole memory-module read against the simulator over a pseudo-terminal:
// the program's turnaround per address as the module sees it (last answer
// byte in, next command byte out), the unpaced total, and the total at
// 9600 baud against the pure line time of the 1024 exchanges.
#include "AppContext.h"
#include "DeviceTable.h"
#include "Language.h"
#include "ModuleSimulatorHost.h"
#include "ModuleTransfer.h"
#include "ModuleWindow.h"
#include "SerialPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int UnpacedReads = 5;
constexpr int PacedBaud = 9600;
constexpr int BitsPerByte = 10;

class SilentMessages final : public Messages
{
public:
    MsgAnswer show(const QString &, MsgButtons buttons, MsgIcon, const QString &) override
    {
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

// Counts the end of a transfer; everything else a window would show is dropped.
class QuietWindow final : public ModuleWindow
{
public:
    void EnableAll() override
    {
        ++finished;
        finishedAt.start();
    }
    void DisableAll() override {}
    void setStopVisible(bool) override {}
    void setBusy(bool) override {}
    void setProgressRange(int, int) override {}
    void setProgress(int) override {}
    void setStatusPanel(int, const QString &) override {}
    void clearValueList() override {}
    void appendValueLines(const QStringList &lines) override { lineCount = lines.size(); }
    void setSaveEnabled(bool) override {}
    void setDetectedDevice(const QString &) override {}
    SaveResult saveValues() override { return SaveResult::saved(); }
    bool holdsValues() const override { return lineCount > 0; }

    int finished = 0;
    QElapsedTimer finishedAt;
    qsizetype lineCount = 0;
};

struct ReadResult
{
    double totalMs = 0; // from the read command on, the wake-up wait left out
    QList<qint64> turnaroundsUs;
};

ReadResult TimedRead(int baud)
{
    const auto module = sim::GenerateModule({2, sim::DefaultRecordCount, std::nullopt});
    sim::ModuleSimulatorOptions options;
    options.image = module->image;
    options.baud = baud;
    sim::ModuleSimulatorHost host(options);
    if (!host.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(host.errorString()));
        std::exit(1);
    }

    SilentMessages messages;
    SystemClock clock;
    AppContext ctx({&messages, nullptr, nullptr, &clock});
    ctx.ProgramDirectory = QCoreApplication::applicationDirPath();
    QString language = QStringLiteral("english");
    LoadLanguage(ctx, language);
    FillTavoDeviceList(ctx);
    SerialPort port;
    port.Settings = QStringLiteral("%1,n,8,1").arg(baud == 0 ? 9600 : baud);
    port.RThreshold = 1;
    QString reason;
    if (!port.open(host.devicePath(), &reason)) {
        std::fprintf(stderr, "port: %s\n", qPrintable(reason));
        std::exit(1);
    }
    QuietWindow window;
    ModuleTransfer transfer(ctx, port, window);

    QElapsedTimer elapsed;
    elapsed.start();
    transfer.BtnRdData_Click();
    while (window.finished == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ReadResult result;
    const qint64 readNs = elapsed.nsecsElapsed() - window.finishedAt.nsecsElapsed();
    result.totalMs = readNs / 1e6 - ModuleTransfer::CommandWaitMs;
    result.turnaroundsUs = host.turnaroundsUs();
    // The first gap is the wake-up wait before the read command.
    if (!result.turnaroundsUs.isEmpty())
        result.turnaroundsUs.removeFirst();
    if (window.lineCount != 250 || result.turnaroundsUs.size() != 1023) {
        std::fprintf(stderr, "incomplete read: %lld lines, %lld turnarounds\n", static_cast<long long>(window.lineCount),
                     static_cast<long long>(result.turnaroundsUs.size()));
        std::exit(1);
    }
    return result;
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(share * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());

    std::vector<double> turnaroundsMs;
    std::vector<double> totalsMs;
    for (int run = 0; run < UnpacedReads; ++run) {
        const ReadResult result = TimedRead(0);
        totalsMs.push_back(result.totalMs);
        for (qint64 us : result.turnaroundsUs)
            turnaroundsMs.push_back(us / 1000.0);
    }

    const ReadResult paced = TimedRead(PacedBaud);
    // "$R000" + CR LF and 1023 x "$N" + CR LF out, 1024 answers of "!Rxx" + CR LF back.
    const double lineBytes = (7 + 6) + 1023.0 * (4 + 6);
    const double lineMs = lineBytes * BitsPerByte * 1000.0 / PacedBaud;

    std::printf("reads_unpaced=%d\n", UnpacedReads);
    std::printf("turnaround_median_ms=%.3f\n", Percentile(turnaroundsMs, 0.5));
    std::printf("turnaround_p99_ms=%.3f\n", Percentile(turnaroundsMs, 0.99));
    std::printf("total_unpaced_ms=%.1f\n", Percentile(totalsMs, 0.5));
    std::printf("paced_baud=%d\n", PacedBaud);
    std::printf("paced_total_ms=%.1f\n", paced.totalMs);
    std::printf("paced_line_time_ms=%.1f\n", lineMs);
    std::printf("paced_ratio=%.4f\n", paced.totalMs / lineMs);
    return 0;
}
