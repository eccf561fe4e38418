// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The online measurement list at a million lines against a lean list of the
// same lines (numbering implied by the row, value text inline, the time
// stamp as a number): appending, the CSV save (the writer itself, without
// the dialog), one deletion in the middle with its renumbering, deleting all,
// and the peak memory. Each list runs in a process of its own, alternated
// with the other, a few times; both are handed the same lines, made ahead in
// batches outside the timing, and both write the same file.
#include "BenchFigures.h"
#include "ListCsv.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

namespace {

// A smaller count after the list's name gives a quick look at one child (profilers).
int LineCount = 1'000'000;
constexpr int Batch = 4096;
constexpr int Pairs = 5;

// The anchor: what a list needs at the least to show and save its lines.
class LeanList
{
public:
    void append(QStringView line)
    {
        const qsizetype numberEnd = line.indexOf(u' ');
        const QStringView stamp = line.last(19);
        const QStringView value = line.sliced(numberEnd + 1, line.size() - numberEnd - 21);
        const auto number = [&](qsizetype from, qsizetype length) {
            int result = 0;
            for (qsizetype i = from; i < from + length; ++i)
                result = result * 10 + (stamp.at(i).unicode() - u'0');
            return result;
        };
        const std::chrono::sys_days day{std::chrono::year(number(0, 4)) / std::chrono::month(unsigned(number(5, 2)))
                                        / std::chrono::day(unsigned(number(8, 2)))};
        LeanLine lean;
        lean.seconds = day.time_since_epoch().count() * 86400 + number(11, 2) * 3600 + number(14, 2) * 60
                       + number(17, 2);
        lean.length = quint8(std::min<qsizetype>(value.size(), qsizetype(lean.value.size())));
        for (int i = 0; i < lean.length; ++i)
            lean.value[size_t(i)] = char(value.at(i).unicode());
        m_lines.push_back(lean);
    }
    void removeAt(int row) { m_lines.erase(m_lines.begin() + row); }
    void clear() { std::deque<LeanLine>().swap(m_lines); }
    int count() const { return int(m_lines.size()); }

    bool writeCsv(const QString &path) const
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        std::vector<char> chunk(256 * 1024 + 512);
        char *to = chunk.data();
        const auto digits = [&to](qint64 value, int width) {
            char *end = to + width;
            for (char *at = end; at != to;) {
                *--at = char('0' + value % 10);
                value /= 10;
            }
            to = end;
        };
        qint64 row = 0;
        for (const LeanLine &line : m_lines) {
            ++row;
            digits(row, row > 99999 ? int(QByteArray::number(row).size()) : 5);
            *to++ = ';';
            for (int i = 0; i < line.length; ++i) {
                const char c = line.value[size_t(i)];
                if (c != ' ')
                    *to++ = c;
                else if (to[-1] != ';')
                    *to++ = ';';
            }
            if (to[-1] != ';')
                *to++ = ';';
            const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(line.seconds / 86400))};
            const qint64 second = line.seconds % 86400;
            digits(int(date.year()), 4);
            *to++ = '-';
            digits(unsigned(date.month()), 2);
            *to++ = '-';
            digits(unsigned(date.day()), 2);
            *to++ = ';';
            digits(second / 3600, 2);
            *to++ = ':';
            digits(second / 60 % 60, 2);
            *to++ = ':';
            digits(second % 60, 2);
            *to++ = '\r';
            *to++ = '\n';
            if (to - chunk.data() >= 256 * 1024) {
                if (file.write(chunk.data(), to - chunk.data()) != to - chunk.data())
                    return false;
                to = chunk.data();
            }
        }
        return file.write(chunk.data(), to - chunk.data()) == to - chunk.data() && file.commit();
    }

private:
    struct LeanLine
    {
        qint64 seconds = 0;
        std::array<char, 15> value{};
        quint8 length = 0;
    };
    std::deque<LeanLine> m_lines;
};

const QString Value = QStringLiteral("+0012.34 mm");

// Four values a second.
QString Stamp(int line)
{
    static const QDateTime start(QDate(2026, 3, 8), QTime(16, 6, 9));
    static int second = -1;
    static QString stamp;
    if (line / 4 != second) {
        second = line / 4;
        stamp = TimeStamp(start.addSecs(second));
    }
    return stamp;
}

// Appends all lines batch by batch; returns the seconds spent appending.
double AppendAll(const std::function<void(const QString &)> &append)
{
    QStringList batch;
    batch.reserve(Batch);
    double seconds = 0;
    for (int first = 1; first <= LineCount; first += Batch) {
        batch.clear();
        for (int i = first; i < first + Batch && i <= LineCount; ++i)
            batch.append(ListLine(i, Value, Stamp(i)));
        QElapsedTimer timer;
        timer.start();
        for (const QString &line : batch)
            append(line);
        seconds += Seconds(timer);
    }
    return seconds;
}

double FileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    const QByteArray digest = hash.result();
    double value = 0;
    for (int i = 0; i < 6; ++i) // 48 bits stay exact in a double
        value = value * 256 + double(quint8(digest.at(i)));
    return value;
}

int RunList(bool lean)
{
    // In memory where the system offers it: the time a disk takes to sync
    // the file is not the list's.
    QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                          ? QStringLiteral("/dev/shm/online_list-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/online_list-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    MeasurementList list;
    LeanList leanList;
    double appendS = 0;
    if (lean)
        appendS = AppendAll([&](const QString &line) { leanList.append(line); });
    else
        appendS = AppendAll([&](const QString &line) { list.append(line); });

    QElapsedTimer timer;
    timer.start();
    const bool saved = lean ? leanList.writeCsv(path) : WriteMeasurementCsv(path, list);
    const double saveS = Seconds(timer);
    if (!saved) {
        std::fprintf(stderr, "save failed\n");
        return 1;
    }

    bool listSaved = true;
    timer.restart();
    if (lean)
        leanList.removeAt(LineCount / 2);
    else
        DeleteSelected(list, LineCount / 2, listSaved);
    const double deleteOneMs = Milliseconds(timer);
    // The last line moved up one row and reads its new number.
    if (!lean
        && (list.count() != LineCount - 1 || list.line(LineCount - 2) != ListLine(LineCount - 1, Value, Stamp(LineCount)))) {
        std::fprintf(stderr, "deletion went wrong\n");
        return 1;
    }

    timer.restart();
    if (lean)
        leanList.clear();
    else
        DeleteAll(list, listSaved);
    const double deleteAllMs = Milliseconds(timer);

    std::printf("append_1m_s=%.4f\n", appendS);
    std::printf("save_1m_s=%.4f\n", saveS);
    std::printf("delete_one_ms=%.3f\n", deleteOneMs);
    std::printf("delete_all_ms=%.3f\n", deleteAllMs);
    std::printf("peak_mb=%.1f\n", PeakRssMb());
    std::printf("csv_file_mb=%.1f\n", double(QFileInfo(path).size()) / (1024.0 * 1024.0));
    std::printf("csv_digest=%.0f\n", FileDigest(path));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0) {
        if (argc > 3)
            LineCount = std::max(2, QString::fromLocal8Bit(argv[3]).toInt());
        return RunList(qstrcmp(argv[2], "lean") == 0);
    }

    PairedFigures figures;
    for (int pair = 0; pair < Pairs; ++pair) {
        const QString self = QCoreApplication::applicationFilePath();
        const std::optional<Figures> list = RunForFigures(self, {QStringLiteral("--child"), QStringLiteral("list")});
        const std::optional<Figures> lean = RunForFigures(self, {QStringLiteral("--child"), QStringLiteral("lean")});
        if (!list || !lean)
            return 1;
        if (list->at("csv_digest") != lean->at("csv_digest")) {
            std::fprintf(stderr, "the two lists wrote different files\n");
            return 1;
        }
        figures.add(*list, *lean);
    }
    std::printf("lines=%d\n", LineCount);
    std::printf("runs=%d\n", Pairs);
    std::printf("csv_file_mb=%.1f\n", figures.program("csv_file_mb"));
    figures.print("peak_mb", "list_1m_peak_mb", "lean_list_1m_peak_mb", "list_1m_peak_ratio", 1);
    figures.print("append_1m_s", "list_append_1m_s", "lean_list_append_1m_s", "list_append_ratio");
    figures.print("save_1m_s", "list_save_1m_s", "lean_list_save_1m_s", "list_save_ratio");
    figures.print("delete_one_ms", "list_delete_one_ms", "lean_list_delete_one_ms", "list_delete_one_ratio");
    figures.print("delete_all_ms", "list_delete_all_ms", "lean_list_delete_all_ms", "list_delete_all_ratio");
    return 0;
}
