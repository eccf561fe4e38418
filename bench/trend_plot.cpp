// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The trend plot at a million values, as the online window's plot tab holds
// it (the measurement list, the feed that follows it, the plot pane): the
// median full redraw after a zoom or a resize, the median append of one value
// while following (the line added, the plot drawn and painted), the memory
// the plot adds to the list, and the time its feed takes to read a million
// list lines. Runs under the offscreen platform.
#include "AppContext.h"
#include "BenchFigures.h"
#include "ListTrendFeed.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "QtSeams.h"
#include "TrendPane.h"
#include "ValueTextNumber.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int DefaultValueCount = 1'000'000;
constexpr int Redraws = 31;
constexpr int Appends = 301;

double CurrentRssMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

QString ValueText(int i)
{
    const double mm = 12.5 * std::sin(i / 4000.0) + (i % 7) * 0.01;
    return QStringLiteral("%1%2 mm").arg(mm < 0 ? QLatin1Char('-') : QLatin1Char('+')).arg(std::abs(mm), 7, 'f', 2,
                                                                                          QLatin1Char('0'));
}

// Counts the paints of the plot, so each append is timed with exactly one.
class PaintCounter final : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ValueCount = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultValueCount;
    DesktopSeams desktop;
    AppContext ctx(desktop.seams());
    ctx.OnlineProtocol = TelegramProtocol::Protocol1;

    const QDateTime start(QDate(2026, 3, 8), QTime(0, 0));
    MeasurementList list;
    for (int i = 1; i <= ValueCount; ++i)
        list.append(ListLine(i, ValueText(i), TimeStamp(start.addSecs(i))));
    const double listOnlyMb = CurrentRssMb();

    QElapsedTimer timer;
    timer.start();
    ListTrendFeed feed(list, [&ctx, stamps = StampReader()](const QString &line) mutable {
        return OnlineLinePoint(line,
                               ValueTextNumber::ForOnlineProtocol(ctx.OnlineProtocol, ctx.DecimalChar,
                                                                  ctx.ThousandsSeparator),
                               stamps);
    });
    const double feedReadMs = Milliseconds(timer);
    TrendPane pane(ctx, TrendChartView::Axis::Time);
    TrendChartView &chart = pane.chart();
    chart.addLine(feed.points());
    QObject::connect(&feed, &ListTrendFeed::changed, &chart, &TrendChartView::pointsChanged);
    pane.resize(560, 480);
    pane.show();
    chart.refreshNow();
    QCoreApplication::processEvents();
    chart.viewport()->repaint();
    const double chartMb = CurrentRssMb() - listOnlyMb;

    // Full redraws: zoomed in and out by turns, then resized by turns.
    QList<double> redraws;
    const double first = feed.points().x(0);
    const double last = feed.points().x(feed.points().count() - 1);
    for (int i = 0; i < Redraws; ++i) {
        timer.restart();
        if (i % 2 == 0) {
            const double span = (last - first) / double(1 + i % 5);
            chart.setShownRange(last - span, last, -20, 20);
        } else {
            pane.resize(i % 4 == 1 ? 600 : 560, 480);
            QCoreApplication::processEvents(); // the layout passes the new size on
        }
        chart.viewport()->repaint();
        redraws.append(Milliseconds(timer));
    }

    // Appending while following: the newest value in view at each one.
    chart.resetView();
    chart.viewport()->repaint();
    PaintCounter paints;
    chart.viewport()->installEventFilter(&paints);
    QList<double> appends;
    for (int i = 0; i < Appends; ++i) {
        const int number = ValueCount + 1 + i;
        timer.restart();
        list.append(ListLine(number, ValueText(number), TimeStamp(start.addSecs(number))));
        const int painted = paints.count;
        QCoreApplication::processEvents(); // the plot draws the new value and paints
        if (paints.count == painted)
            chart.viewport()->repaint();
        appends.append(Milliseconds(timer));
    }
    const double newest = feed.points().x(feed.points().count() - 1);
    if (!chart.follows() || newest > chart.xMaximum() || newest < chart.xMinimum()) {
        std::fprintf(stderr, "the plot did not follow\n");
        return 1;
    }

    std::printf("values=%d\n", ValueCount);
    std::printf("redraw_1m_ms=%.2f\n", Median(redraws));
    std::printf("redraw_1m_max_ms=%.2f\n", *std::max_element(redraws.begin(), redraws.end()));
    std::printf("append_follow_ms=%.3f\n", Median(appends));
    std::printf("chart_memory_mb=%.1f\n", chartMb);
    // What the plot costs each list line as it comes: reading its value and time.
    std::printf("feed_read_1m_ms=%.0f\n", feedReadMs);
    std::printf("peak_rss_mb=%.0f\n", PeakRssMb());
    return 0;
}
