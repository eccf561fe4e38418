// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The statistics at a million values, as a live list would bring them:
// every figure from scratch (the values appended, then median, quartiles,
// histogram classes and the control chart's marked points), one appended
// value with the running figures it changes, one line of the online list
// with the statistics that follow it (and without), and the redraw of the
// statistics view (the figures and both charts taken anew and painted).
// Runs under the offscreen platform; prints medians of repeated runs.
#include "AppContext.h"
#include "BenchFigures.h"
#include "MeasurementList.h"
#include "OnlineListStatistics.h"
#include "QtSeams.h"
#include "StatisticsChartView.h"
#include "StatisticsFeed.h"
#include "StatisticsSnapshot.h"
#include "StatisticsView.h"
#include "TelegramProtocol.h"

#include <QApplication>
#include <QElapsedTimer>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int DefaultValueCount = 1'000'000;
constexpr int FromScratchRuns = 9;
constexpr int AppendBatches = 21;
constexpr int AppendsPerBatch = 10'000;
constexpr int Redraws = 15;

// Gauge readings in millimetres with two decimals, as their texts give them.
std::vector<double> Readings(int count)
{
    std::mt19937_64 random(27);
    std::normal_distribution<double> bell(12.0, 0.05);
    std::vector<double> values(size_t(count), 0);
    for (double &value : values)
        value = std::round(bell(random) * 100) / 100;
    return values;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultValueCount;
    const std::vector<double> values = Readings(count);
    Tolerance tolerance;
    tolerance.lower = 11.85;
    tolerance.upper = 12.15;

    // Every figure of all values, from nothing.
    std::vector<double> fromScratch;
    std::vector<double> fromScratchCpu;
    qint64 outOfControl = 0;
    QElapsedTimer timer;
    for (int run = 0; run < FromScratchRuns; ++run) {
        timer.start();
        const double cpu = CpuMilliseconds();
        ProcessStatistics statistics;
        statistics.setTolerance(tolerance);
        statistics.reserve(count);
        for (const double value : values)
            statistics.append(value, 2);
        const StatisticsSnapshot snapshot = TakeSnapshot(statistics);
        fromScratch.push_back(Milliseconds(timer));
        fromScratchCpu.push_back(CpuMilliseconds() - cpu);
        outOfControl = snapshot.chart.outOfControl ? qint64(snapshot.chart.outOfControl->size()) : -1;
    }

    // One more value and the running figures after it, at a million values.
    ProcessStatistics statistics;
    statistics.setTolerance(tolerance);
    for (const double value : values)
        statistics.append(value, 2);
    std::vector<double> appendUs;
    std::vector<double> appendCpuUs;
    double sink = 0;
    for (int batch = 0; batch < AppendBatches; ++batch) {
        timer.start();
        const double cpu = CpuMilliseconds();
        for (int i = 0; i < AppendsPerBatch; ++i) {
            statistics.append(values[size_t(i)], 2);
            sink += *statistics.figures().mean;
        }
        appendUs.push_back(double(timer.nsecsElapsed()) / 1e3 / AppendsPerBatch);
        appendCpuUs.push_back((CpuMilliseconds() - cpu) * 1e3 / AppendsPerBatch);
    }

    // One line of the online list at a million lines, as the receiver lists
    // it, with the statistics following the list and without.
    const auto listLine = [&values](int row) {
        return QStringLiteral("%1 %2%3 mm 2026-12-13 10:00:00")
            .arg(row + 1, 5, 10, QLatin1Char('0'))
            .arg(values[size_t(row)] < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            .arg(std::abs(values[size_t(row)]), 7, 'f', 2, QLatin1Char('0'));
    };
    std::vector<double> lineUs;
    std::vector<double> plainLineUs;
    for (const bool followed : {true, false}) {
        MeasurementList list;
        StatisticsFeed lineFeed;
        std::unique_ptr<OnlineListStatistics> following;
        if (followed) {
            following = std::make_unique<OnlineListStatistics>(
                list, [] { return ValueTextNumber::ForOnlineProtocol(TelegramProtocol::Protocol1, QString(), QString()); },
                lineFeed);
        }
        const int before = count - AppendBatches * AppendsPerBatch / 10;
        for (int row = 0; row < before; ++row)
            list.append(listLine(row));
        for (int row = before; row < count; row += AppendsPerBatch / 10) {
            QStringList lines;
            for (int i = row; i < std::min(count, row + AppendsPerBatch / 10); ++i)
                lines.append(listLine(i));
            timer.start();
            for (const QString &line : lines)
                list.append(line);
            (followed ? lineUs : plainLineUs).push_back(double(timer.nsecsElapsed()) / 1e3 / double(lines.size()));
        }
        sink += double(lineFeed.statistics().count());
    }

    // The view at a million values: the figures and both charts taken anew
    // and painted, as after a tick that brought values.
    DesktopSeams desktop;
    AppContext ctx(desktop.seams());
    StatisticsFeed feed;
    ToleranceSettings settings{QStringLiteral("11,85"), QStringLiteral("12,15"), QString(), 1, true};
    StatisticsView view(ctx, feed, settings);
    view.resize(960, 640);
    view.show();
    std::vector<ValueNumber> numbers;
    numbers.reserve(values.size());
    for (const double value : values)
        numbers.push_back({value, QStringLiteral("mm"), 2});
    feed.assign(numbers);
    QCoreApplication::processEvents();
    std::vector<double> redraws;
    std::vector<double> redrawsCpu;
    std::vector<double> takenCpu;
    for (int i = 0; i < Redraws; ++i) {
        feed.append(numbers[size_t(i)]);
        timer.start();
        const double cpu = CpuMilliseconds();
        view.refreshNow();
        const double taken = CpuMilliseconds();
        // One paint of the view, as the event loop gives it: both charts and the figures.
        view.repaint();
        redraws.push_back(Milliseconds(timer));
        redrawsCpu.push_back(CpuMilliseconds() - cpu);
        takenCpu.push_back(taken - cpu);
    }

    std::printf("values=%d\n", count);
    std::printf("stats_1m_ms=%.1f\n", Median(fromScratch));
    std::printf("stats_1m_cpu_ms=%.1f\n", Median(fromScratchCpu));
    std::printf("append_update_us=%.3f\n", Median(appendUs));
    std::printf("append_update_cpu_us=%.3f\n", Median(appendCpuUs));
    std::printf("online_line_append_us=%.3f\n", Median(lineUs));
    std::printf("online_line_append_plain_us=%.3f\n", Median(plainLineUs));
    std::printf("chart_redraw_1m_ms=%.1f\n", Median(redraws));
    std::printf("chart_redraw_1m_cpu_ms=%.1f\n", Median(redrawsCpu));
    // Of it: the figures, classes and chart points taken anew; the rest is painting.
    std::printf("chart_redraw_1m_figures_cpu_ms=%.1f\n", Median(takenCpu));
    std::printf("chart_redraw_1m_max_ms=%.1f\n", *std::max_element(redraws.begin(), redraws.end()));
    std::printf("points_out_of_control=%lld\n", static_cast<long long>(outOfControl));
    std::printf("peak_rss_mb=%.0f\n", PeakRssMb());
    return sink > 0 ? 0 : 1;
}
