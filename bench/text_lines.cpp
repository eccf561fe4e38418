// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The text-line protocol through the online window: the balance form of
// line in the pieces a 250 ms polling step takes at 115 200 baud, each value
// listed by the window's session with the window shown and painting after
// each step (how long the longest step held the window is printed too); then
// the worst time one line takes with an expression that backtracks without end.
#include "AppContext.h"
#include "AppWindows.h"
#include "BenchFigures.h"
#include "MeasurementList.h"
#include "OnlineSession.h"
#include "QtSeams.h"
#include "TextLinePresets.h"
#include "TextLineProtocol.h"
#include "frmOnline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultLineCount = 200'000;
// What 115 200 baud brings in a 250 ms step.
constexpr qsizetype StepCharacters = 2880;
constexpr int PathologicalLines = 200;

TextLineSettings Balance()
{
    TextLineSettings settings = TextLineSettings::Defaults();
    settings.preset = QStringLiteral("balance");
    settings.pattern = TextLinePresetExpression(settings.preset, 1);
    return settings;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A smaller count on the command line gives a quick look.
    const int lineCount = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultLineCount;

    QString stream;
    stream.reserve(qsizetype(lineCount) * 20);
    for (int i = 0; i < lineCount; ++i)
        stream += QStringLiteral("ST,GS,+%1 g\r\n").arg(double(i % 100000) / 1000.0, 8, 'f', 3);

    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    DesktopSeams desktop;
    AppContext ctx(desktop.seams());
    ctx.OnlineProtocol = TelegramProtocol::TextLines;
    ctx.TextLines = Balance();
    AppWindows windows(ctx);
    windows.setQuitAction([] {});
    frmOnline &window = windows.online();
    window.resize(1000, 660);
    window.show();
    OnlineSession &session = window.session();
    session.applyProtocolSettings();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    QElapsedTimer step;
    double longestStepMs = 0;
    timer.start();
    for (qsizetype at = 0; at < stream.size(); at += StepCharacters) {
        step.start();
        session.receive(stream.mid(at, StepCharacters));
        QCoreApplication::processEvents(); // the window paints once per step
        longestStepMs = std::max(longestStepMs, Milliseconds(step));
    }
    const double seconds = Seconds(timer);
    const int listed = window.measurementList().count();
    if (listed != lineCount || session.unreadLines() != 0) {
        std::fprintf(stderr, "lines lost: %d listed, %lld unread\n", listed, qlonglong(session.unreadLines()));
        return 1;
    }

    // (\d+)+ on 255 digits and a letter: without a limit, longer than the universe lasts.
    TextLineSettings runaway = TextLineSettings::Defaults();
    runaway.pattern = QStringLiteral(R"(^(?<value>(\d+)+)$)");
    TextLineProtocol slow(runaway, QStringLiteral(","));
    const QString line = QString(255, QLatin1Char('1')) + QStringLiteral("x\r\n");
    std::vector<double> lineMs;
    for (int i = 0; i < PathologicalLines; ++i) {
        timer.restart();
        slow.feed(line);
        lineMs.push_back(Milliseconds(timer));
    }
    std::sort(lineMs.begin(), lineMs.end());

    std::printf("lines=%d\n", lineCount);
    std::printf("text_lines_per_s=%.0f\n", lineCount / seconds);
    std::printf("lines_listed=%d\n", listed);
    std::printf("longest_step_ms=%.1f\n", longestStepMs);
    std::printf("backtracking_line_ms_median=%.3f\n", lineMs[lineMs.size() / 2]);
    std::printf("backtracking_line_ms_max=%.3f\n", lineMs.back());
    std::printf("peak_rss_mb=%.0f\n", PeakRssMb());
    return 0;
}
