// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up of the program against a bare Qt window with a list: the time
// from the start of a new process to its first window painted, under the
// offscreen platform, the CPU time and the peak resident memory of that
// process at that moment. The program (a first start of a new user: the
// mode chooser) and the anchor start alternately; the ratios are medians of
// the ratios of each pair.
#include "BenchFigures.h"
#include "FirstPaint.h"
#include "StartApplication.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Pairs = 15;

int RunChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    WatchFirstPaint(app);
    return StartApplication(app);
}

// Starts a program and turns what it printed into the figures of its start.
std::optional<Figures> MeasureStart(const QString &program, const QStringList &arguments,
                                    const QProcessEnvironment &environment)
{
    const long long startedAt = MonotonicMicroseconds();
    std::optional<Figures> figures = RunForFigures(program, arguments, environment);
    if (!figures || !figures->count("painted_us")) {
        std::fprintf(stderr, "%s painted no window\n", qPrintable(program));
        return std::nullopt;
    }
    (*figures)["startup_ms"] = (figures->at("painted_us") - double(startedAt)) / 1000.0;
    (*figures)["peak_rss_mb"] = figures->at("peak_rss_kb") / 1024.0;
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir home; // an empty settings store: the first start of a new user
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());

    const QString self = QCoreApplication::applicationFilePath();
    const QString anchor = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_anchor");
    PairedFigures figures;
    std::vector<double> startupMs;
    for (int pair = 0; pair < Pairs; ++pair) {
        const std::optional<Figures> program = MeasureStart(self, {QStringLiteral("--child")}, environment);
        const std::optional<Figures> bare = MeasureStart(anchor, {}, environment);
        if (!program || !bare)
            return 1;
        figures.add(*program, *bare);
        startupMs.push_back(program->at("startup_ms"));
    }
    std::printf("runs=%d\n", Pairs);
    std::printf("startup_ms=%.1f\n", figures.program("startup_ms"));
    std::printf("startup_max_ms=%.1f\n", *std::max_element(startupMs.begin(), startupMs.end()));
    std::printf("peak_rss_mb=%.1f\n", figures.program("peak_rss_mb"));
    figures.print("startup_ms", "startup_wall_ms", "anchor_startup_wall_ms", "startup_ratio_wall", 1);
    figures.print("cpu_ms", "startup_cpu_ms", "anchor_startup_cpu_ms", "startup_ratio_cpu", 1);
    figures.print("peak_rss_mb", "startup_rss_mb", "anchor_startup_rss_mb", "startup_ratio_rss", 1);
    return 0;
}
