// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FirstPaint.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>

namespace {

class FirstPaintWatcher final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || event->type() != QEvent::Paint)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow())
            return false;
        m_done = true;
        const long long paintedAt = MonotonicMicroseconds();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
                             + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        std::printf("painted_us=%lld\ncpu_ms=%.3f\npeak_rss_kb=%ld\n", paintedAt, cpuMs, usage.ru_maxrss);
        std::fflush(stdout);
        QTimer::singleShot(0, [] { std::_Exit(0); });
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

long long MonotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void WatchFirstPaint(QApplication &app)
{
    app.installEventFilter(new FirstPaintWatcher);
}
