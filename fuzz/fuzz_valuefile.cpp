// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saved files of measured values as the statistics read them, with the
// tolerance typed beside them. First byte: decimal and group characters of
// the settings and the subgroup size; the first three lines are the typed
// lower limit, upper limit and nominal value; the rest is the file.
#include "FigureRows.h"
#include "MeasuredValues.h"
#include "ProcessStatistics.h"
#include "StatisticsSnapshot.h"
#include "Tolerance.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool comma = data[0] & 1;
    const QString thousands = data[0] & 2 ? QString() : (comma ? QStringLiteral(".") : QStringLiteral(","));
    const int subgroup = 1 + (data[0] >> 2) % 12; // 11 and 12 are refused
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QStringList typed;
    for (int i = 0; i < 3; ++i) {
        const qsizetype end = bytes.indexOf('\n');
        typed.append(QString::fromLatin1(end < 0 ? bytes : bytes.left(end)));
        bytes = end < 0 ? QByteArray() : bytes.mid(end + 1);
    }
    const ToleranceReading tolerance = ReadTolerance(typed[0], typed[1], typed[2]);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const ValueFile file =
        ReadValueFile(buffer, OnlineValueReader(comma ? QStringLiteral(",") : QStringLiteral("."), thousands));
    ProcessStatistics statistics;
    statistics.setTolerance(tolerance.tolerance);
    statistics.setSubgroupSize(subgroup);
    for (const ValueNumber &value : file.values)
        statistics.append(value.value, value.decimals);
    const StatisticsSnapshot snapshot = TakeSnapshot(statistics);
    StatisticsJson(snapshot, file.units.isEmpty() ? QString() : file.units.first());
    // Deleting a value sums up again.
    if (statistics.count() > 1) {
        statistics.remove(statistics.count() / 2, statistics.count() / 2);
        TakeSnapshot(statistics);
    }
    return 0;
}
