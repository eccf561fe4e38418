// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The online measurement list at a million lines: appending, the CSV save
// (the writer itself, without the dialog), one deletion in the middle with
// its renumbering, deleting all, and the peak memory of the process.
#include "BenchFigures.h"
#include "ListCsv.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int LineCount = 1'000'000;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    MeasurementList list;
    const QString stamp = QStringLiteral("2026-03-08 16:06:09");
    const QString value = QStringLiteral("+0012.34 mm");

    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= LineCount; ++i)
        list.append(ListLine(i, value, stamp));
    const double appendS = Seconds(timer);

    const QString path = dir.filePath(QStringLiteral("list.csv"));
    timer.restart();
    const bool saved = WriteMeasurementCsv(path, list.lines());
    const double saveS = Seconds(timer);
    if (!saved) {
        std::fprintf(stderr, "save failed\n");
        return 1;
    }

    bool listSaved = true;
    timer.restart();
    const int selection = DeleteSelected(list, LineCount / 2, listSaved);
    const double deleteOneMs = Milliseconds(timer);
    if (selection != LineCount / 2 || list.count() != LineCount - 1
        || list.line(LineCount - 2) != ListLine(LineCount - 1, value, stamp)) {
        std::fprintf(stderr, "deletion went wrong\n");
        return 1;
    }

    timer.restart();
    DeleteAll(list, listSaved);
    const double deleteAllMs = Milliseconds(timer);

    std::printf("lines=%d\n", LineCount);
    std::printf("csv_file_mb=%.1f\n", double(QFileInfo(path).size()) / (1024.0 * 1024.0));
    std::printf("append_1m_s=%.3f\n", appendS);
    std::printf("save_csv_1m_s=%.3f\n", saveS);
    std::printf("delete_one_ms=%.2f\n", deleteOneMs);
    std::printf("delete_all_ms=%.2f\n", deleteAllMs);
    std::printf("peak_rss_mb=%.0f\n", PeakRssMb());
    return 0;
}
