// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory-image decoder with the value list and the data-file lines.
// First byte: device row; second: unit system and decimal character; then the
// 1024 image bytes as the module answers them; what follows replaces answer
// lines with raw text, one per line feed.
#include "AppContext.h"
#include "DataFiles.h"
#include "DeviceTable.h"
#include "FakeSeams.h"
#include "ImageDecoder.h"
#include "ValueList.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    FillTavoDeviceList(ctx);
    ctx.TAVO_device = qint16(data[0] % 40); // a few rows past the table too
    ctx.Unitsystem = qint16(data[1] % 4);
    ctx.Dezimalpunkt = qint16(data[1] & 4 ? 1 : 0);
    ctx.DecimalChar = data[1] & 8 ? QStringLiteral(".") : QStringLiteral(",");

    AnswerLines lines;
    size_t at = 2;
    for (size_t address = 0; address < 1024; ++address) {
        const uint8_t byte = at < size ? data[at++] : 0;
        lines[address] = QStringLiteral("!R%1\r\n").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    size_t address = 0;
    while (at < size && address < lines.size()) {
        size_t end = at;
        while (end < size && data[end] != '\n')
            ++end;
        lines[address++] = QString::fromLatin1(reinterpret_cast<const char *>(data + at), qsizetype(end - at));
        at = end + 1;
    }

    MeasValueArray values{};
    if (const auto list = EvaluateData(ctx, lines, values)) {
        DisplayData(ctx, values);
        for (const QString &line : DatFileLines(ctx, values))
            CsvLineOf(line);
    }
    return 0;
}
