// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up time and memory of the program: the time from the start of a new
// process to the first window painted, under the offscreen platform, and the
// peak resident memory of that process at that moment.
#include "StartApplication.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int Runs = 15;

qint64 MonotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Reports the first paint of a top-level window, then ends the child.
class FirstPaintWatcher final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow()) {
                m_done = true;
                const qint64 paintedAt = MonotonicMicroseconds();
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("painted_us=%lld\npeak_rss_kb=%ld\n", static_cast<long long>(paintedAt), usage.ru_maxrss);
                std::fflush(stdout);
                QTimer::singleShot(0, [] { std::_Exit(0); });
            }
        }
        return false;
    }

private:
    bool m_done = false;
};

int RunChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintWatcher watcher;
    app.installEventFilter(&watcher);
    return StartApplication(app);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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

    std::vector<double> startupMs;
    long peakRssKb = 0;
    for (int run = 0; run < Runs; ++run) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--child")});
        const qint64 startedAt = MonotonicMicroseconds();
        child.start();
        if (!child.waitForFinished(30000)) {
            std::fprintf(stderr, "start-up did not finish\n");
            return 1;
        }
        qint64 paintedAt = 0;
        long rss = 0;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("painted_us="))
                paintedAt = line.mid(11).toLongLong();
            else if (line.startsWith("peak_rss_kb="))
                rss = line.mid(12).toLong();
        }
        if (paintedAt == 0) {
            std::fprintf(stderr, "no window was painted\n%s", child.readAllStandardError().constData());
            return 1;
        }
        startupMs.push_back((paintedAt - startedAt) / 1000.0);
        peakRssKb = std::max(peakRssKb, rss);
    }
    std::printf("runs=%d\n", Runs);
    std::printf("startup_ms=%.1f\n", Median(startupMs));
    std::printf("startup_max_ms=%.1f\n", *std::max_element(startupMs.begin(), startupMs.end()));
    std::printf("peak_rss_mb=%.1f\n", peakRssKb / 1024.0);
    return 0;
}
