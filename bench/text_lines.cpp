// The text-line protocol at a million lines: the balance form of line in the
// pieces a 250 ms polling step takes at 115 200 baud, each value added to
// the measurement list as the receiver adds it; then the worst time one line
// takes with an expression that backtracks without end. The list behind the
// online window is measured by online_window; this one measures what the text
// lines add in front of it.
#include "BenchFigures.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "TextLinePresets.h"
#include "TextLineProtocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultLineCount = 1'000'000;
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
    QCoreApplication app(argc, argv);
    // A smaller count on the command line gives a quick look.
    const int lineCount = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultLineCount;

    QString stream;
    stream.reserve(qsizetype(lineCount) * 20);
    for (int i = 0; i < lineCount; ++i)
        stream += QStringLiteral("ST,GS,+%1 g\r\n").arg(double(i % 100000) / 1000.0, 8, 'f', 3);
    const QString stamp = QStringLiteral("2026-03-08 16:06:09");

    TextLineProtocol protocol(Balance(), QStringLiteral(","));
    MeasurementList list;
    qint64 counter = 0;
    QElapsedTimer timer;
    timer.start();
    for (qsizetype at = 0; at < stream.size(); at += StepCharacters) {
        for (const TextLineValue &value : protocol.feed(QStringView(stream).mid(at, StepCharacters)))
            list.append(ListLine(++counter, value.valueText, stamp));
    }
    const double seconds = Seconds(timer);
    if (list.count() != lineCount || protocol.unreadLines() != 0) {
        std::fprintf(stderr, "lines lost: %d listed, %lld unread\n", list.count(), qlonglong(protocol.unreadLines()));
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
    std::printf("lines_listed=%d\n", list.count());
    std::printf("backtracking_line_ms_median=%.3f\n", lineMs[lineMs.size() / 2]);
    std::printf("backtracking_line_ms_max=%.3f\n", lineMs.back());
    std::printf("peak_rss_mb=%.0f\n", PeakRssMb());
    return 0;
}
