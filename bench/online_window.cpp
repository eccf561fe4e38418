// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The online window's measurement list at a million lines: each value taken
// from its telegram as a receive step does (listed, selected, scrolled to), one deletion in
// the middle by its button with the repaint after it, deleting all, and the
// peak memory of the process. Runs under the offscreen platform.
#include "AppContext.h"
#include "AppWindows.h"
#include "BenchFigures.h"
#include "MeasurementList.h"
#include "OnlineSession.h"
#include "QtSeams.h"
#include "frmOnline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int DefaultLineCount = 1'000'000;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A smaller count on the command line gives a quick look.
    const int LineCount = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultLineCount;
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    DesktopSeams desktop;
    AppContext ctx(desktop.seams());
    ctx.OnlineProtocol = TelegramProtocol::Protocol1;
    AppWindows windows(ctx);
    windows.setQuitAction([] {});
    frmOnline &window = windows.online();
    window.resize(1000, 660);
    window.show();
    QCoreApplication::processEvents();

    OnlineSession &session = window.session();
    const QString telegram = QStringLiteral("+0012.34mm\r\n");
    session.receive(QStringLiteral("\r\n"));
    QElapsedTimer timer;
    timer.start();
    const double cpuBeforeMs = CpuMilliseconds();
    for (int i = 1; i <= LineCount; ++i) {
        session.receive(telegram);
        if (i % 4 == 0) // the window repaints once per 250 ms tick, which brings about four values
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const double appendS = Seconds(timer);
    const double appendCpuMs = CpuMilliseconds() - cpuBeforeMs;

    window.lstMesswerte->setCurrentIndex(window.measurementList().index(LineCount / 2));
    QCoreApplication::processEvents();
    timer.restart();
    window.cmdDelAkt_Click();
    window.lstMesswerte->viewport()->repaint();
    const double deleteOneMs = Milliseconds(timer);
    if (window.measurementList().count() != LineCount - 1) {
        std::fprintf(stderr, "deletion went wrong\n");
        return 1;
    }

    timer.restart();
    window.cmdDelAll_Click();
    window.lstMesswerte->viewport()->repaint();
    const double deleteAllMs = Milliseconds(timer);

    std::printf("lines=%d\n", LineCount);
    // Scaled to a million when fewer lines were asked for.
    std::printf("window_append_1m_s=%.3f\n", appendS * 1e6 / LineCount);
    std::printf("window_append_us_per_line=%.2f\n", appendS * 1e6 / LineCount);
    std::printf("window_append_cpu_us_per_line=%.2f\n", appendCpuMs * 1e3 / LineCount);
    std::printf("window_delete_one_ms=%.2f\n", deleteOneMs);
    std::printf("window_delete_all_ms=%.2f\n", deleteAllMs);
    std::printf("peak_rss_mb=%.0f\n", PeakRssMb());
    return 0;
}
