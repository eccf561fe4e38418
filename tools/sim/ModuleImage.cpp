// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleImage.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr std::array<DeviceRow, DeviceRowCount> KnownRows{{
    {0, 0, 0, Layout::A},
    {1, 0, 4, Layout::A},
    {2, 1, 4, Layout::B},
    {3, 256, 4, Layout::E},
    {4, 2, 4, Layout::C},
    {5, 3, 4, Layout::D},
}};

constexpr int LayoutAWords = 511;   // record 0 is the identification word
constexpr int RecordHeaderBytes = 24; // layouts B-E
constexpr int RecordSlots = 250;      // 4-byte records from byte 24 to 1023
constexpr int EmptyTailRecords = 10;

// The unit and range a layout stores its values in.
struct Encoding
{
    int perMillimetre; // 1: whole mm, 10: tenths
    qint64 minUnits;
    qint64 maxUnits;
    const char *unitName;
};

Encoding EncodingOf(Layout layout)
{
    switch (layout) {
    case Layout::A: return {1, -8192, 8191, "whole millimetres"};
    case Layout::B:
    case Layout::E: return {10, -32768, 32767, "tenths of a millimetre"};
    case Layout::C: return {1, -8388608, 8388607, "whole millimetres"};
    case Layout::D: return {10, -8388608, 8388607, "tenths of a millimetre"};
    }
    return {1, 0, 0, ""};
}

// The last record start the program decodes for a layout-E count (0: none).
int LastRecordStart(int count)
{
    switch (count) {
    case 62: return 1015;
    case 99: return 815;
    case 250: return 1023;
    default: return 0;
    }
}

int DecodedRecordSlots(int count)
{
    const int last = LastRecordStart(count);
    return last < RecordHeaderBytes ? 0 : (last - RecordHeaderBytes) / 4 + 1;
}

quint8 Low(quint8 byte) { return byte & 0x0F; }
quint8 High(quint8 byte) { return byte >> 4; }

// b3 with its high nibble set so that the nibble sum of the record checks out.
quint8 WithNibbleSumCheck(quint8 b0, quint8 b1, quint8 b2, quint8 b3Low)
{
    const int sum = Low(b0) + High(b0) + Low(b1) + High(b1) + Low(b2) + High(b2) + b3Low;
    return quint8(((15 - (sum & 15)) << 4) | b3Low);
}

// b3 with its high nibble set so that the xor check of the record holds.
quint8 WithXorCheck(quint8 b0, quint8 b1, quint8 b2, quint8 b3Low)
{
    const int check = 15 ^ b3Low ^ High(b2) ^ Low(b2) ^ High(b1) ^ Low(b1) ^ High(b0) ^ Low(b0);
    return quint8((check << 4) | b3Low);
}

QString MillimetreText(double mm) { return QString::number(mm, 'g', 12); }

// The value in the layout's units; nullopt with a message when it does not fit.
std::optional<qint64> UnitsOf(const ModuleValue &value, int index, const DeviceRow &device, QString *message)
{
    const Encoding encoding = EncodingOf(device.layout);
    const QString which = QStringLiteral("value %1 (%2 mm)").arg(index + 1).arg(MillimetreText(value.mm));
    const double scaled = value.mm * encoding.perMillimetre;
    if (!std::isfinite(scaled)) {
        *message = which + QStringLiteral(" is not a number");
        return std::nullopt;
    }
    const qint64 units = std::llround(scaled);
    if (std::abs(scaled - double(units)) > 1e-6) {
        *message = which + QStringLiteral(" is not in %1, which device row %2 stores")
                               .arg(QLatin1String(encoding.unitName))
                               .arg(device.row);
        return std::nullopt;
    }
    if (units < encoding.minUnits || units > encoding.maxUnits) {
        *message = which + QStringLiteral(" is outside %1 to %2 mm, what device row %3 can store")
                               .arg(MillimetreText(double(encoding.minUnits) / encoding.perMillimetre),
                                    MillimetreText(double(encoding.maxUnits) / encoding.perMillimetre))
                               .arg(device.row);
        return std::nullopt;
    }
    if (value.nn && device.layout != Layout::C) {
        *message = which + QStringLiteral(": only device row 4 stores the NN mark");
        return std::nullopt;
    }
    if (value.corrected && device.layout != Layout::E) {
        *message = which + QStringLiteral(": only device row 3 stores corrected values");
        return std::nullopt;
    }
    if (!value.flag && device.layout == Layout::E) {
        *message = which + QStringLiteral(": device row 3 stores no A/R flag");
        return std::nullopt;
    }
    return units;
}

ExpectedRecord Expect(int record, qint64 units, const ModuleValue &value, Layout layout)
{
    ExpectedRecord expected;
    expected.record = record;
    expected.valueMM = EncodingOf(layout).perMillimetre == 1 ? double(units) : double(units) / 10;
    const bool negative = units < 0;
    switch (layout) {
    case Layout::A:
        expected.flag = value.flag ? 1 : 0;
        expected.sign = value.flag ? QStringLiteral(" ") : negative ? QStringLiteral("-") : QStringLiteral("+");
        break;
    case Layout::B:
    case Layout::C:
    case Layout::D:
        expected.flag = value.flag ? 1 : 0;
        expected.sign = negative ? QStringLiteral("-") : value.flag ? QStringLiteral(" ") : QStringLiteral("+");
        if (layout == Layout::C)
            expected.nn = value.nn ? QStringLiteral("NN") : QStringLiteral("  ");
        break;
    case Layout::E:
        expected.mark = value.corrected ? 1 : 0;
        expected.sign = negative ? QStringLiteral("-") : QStringLiteral(" ");
        break;
    }
    return expected;
}

// Bit 15 clear is the "A" flag; bit 14 carries the sign beside the 14-bit value.
quint16 LayoutAWord(qint64 units, bool flag)
{
    quint16 word = quint16(units & 0x3FFF);
    if (units < 0)
        word |= 0x4000;
    if (!flag)
        word |= 0x8000;
    return word;
}

std::array<quint8, 4> Record(qint64 units, const ModuleValue &value, Layout layout)
{
    const auto byte = [units](int shift) { return quint8((units >> shift) & 0xFF); };
    const quint8 flagBit = value.flag ? 0 : 1;
    switch (layout) {
    case Layout::B: return {byte(0), byte(8), 0, WithNibbleSumCheck(byte(0), byte(8), 0, flagBit)};
    case Layout::E: {
        const quint8 markBit = value.corrected ? 2 : 0;
        return {byte(0), byte(8), 0, WithNibbleSumCheck(byte(0), byte(8), 0, markBit)};
    }
    case Layout::C: {
        const quint8 low = flagBit | (value.nn ? 2 : 0);
        return {byte(0), byte(8), byte(16), WithXorCheck(byte(0), byte(8), byte(16), low)};
    }
    case Layout::D: return {byte(0), byte(8), byte(16), WithXorCheck(byte(0), byte(8), byte(16), flagBit)};
    case Layout::A: break;
    }
    return {};
}

} // namespace

std::optional<DeviceRow> DeviceRowAt(int row)
{
    if (row < 0 || row >= DeviceRowCount)
        return std::nullopt;
    return KnownRows[std::size_t(row)];
}

QString LayoutName(Layout layout)
{
    return QString(QLatin1Char(char('A' + int(layout))));
}

int ValueCapacity(int row, int count)
{
    const auto device = DeviceRowAt(row);
    if (!device)
        return 0;
    if (device->layout == Layout::A)
        return LayoutAWords - 1;
    if (device->layout == Layout::E)
        return DecodedRecordSlots(count);
    return RecordSlots;
}

QList<ModuleValue> DefaultValues(int row, int count)
{
    const auto device = DeviceRowAt(row);
    if (!device)
        return {};
    const Layout layout = device->layout;
    const Encoding encoding = EncodingOf(layout);
    const int capacity = ValueCapacity(row, count);
    const int filled = std::max(0, capacity - EmptyTailRecords);
    QList<ModuleValue> values;
    for (int i = 0; i < capacity; ++i) {
        ModuleValue value;
        if (i < filled) {
            qint64 units = 0;
            switch (i) {
            case 1: units = encoding.maxUnits; break;
            case 2: units = encoding.minUnits; break;
            case 3: units = 1; break;
            case 4: units = -1; break;
            default:
                if (i % 17 != 9) {
                    // Multiplicative hashing spreads the magnitudes over the whole range.
                    units = 1 + qint64((quint64(i) * 2654435761ULL) % quint64(encoding.maxUnits));
                    if (i % 3 == 1)
                        units = -units;
                }
            }
            value.mm = double(units) / encoding.perMillimetre;
            value.flag = layout == Layout::E || i % 4 != 2;
            value.nn = layout == Layout::C && i % 5 == 3;
            value.corrected = layout == Layout::E && i % 6 == 4;
        }
        values.append(value);
    }
    return values;
}

std::optional<GeneratedModule> GenerateModule(const ModuleRequest &request, QString *error)
{
    QString message;
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    const auto device = DeviceRowAt(request.row);
    if (!device)
        return fail(QStringLiteral("device row %1 is unknown (rows 0 to %2)").arg(request.row).arg(DeviceRowCount - 1));
    const Layout layout = device->layout;
    if (layout == Layout::E && LastRecordStart(request.count) == 0)
        return fail(QStringLiteral("record count %1 is not one of 62, 99, 250").arg(request.count));

    GeneratedModule module;
    module.device = *device;
    module.count = layout == Layout::E ? request.count : DefaultRecordCount;
    module.values = request.values.value_or(DefaultValues(request.row, module.count));
    const int capacity = ValueCapacity(request.row, module.count);
    if (module.values.size() > capacity)
        return fail(QStringLiteral("device row %1 holds at most %2 values, %3 given")
                        .arg(request.row)
                        .arg(capacity)
                        .arg(module.values.size()));
    QList<qint64> units;
    for (int i = 0; i < module.values.size(); ++i) {
        const auto unit = UnitsOf(module.values[i], i, *device, &message);
        if (!unit)
            return fail(message);
        units.append(*unit);
    }

    ModuleImage &image = module.image;
    image.fill(0);
    image[2] = quint8(device->devId & 0xFF);
    image[3] = quint8((device->variant << 4) | ((device->devId >> 8) & 0x0F));
    if (layout == Layout::E)
        image[4] = quint8(module.count);

    const ModuleValue empty;
    if (layout == Layout::A) {
        // Record 0 is the identification word, read like any other value.
        module.records.append(Expect(0, 0, empty, layout));
        for (int record = 1; record < LayoutAWords; ++record) {
            const int index = record - 1;
            const bool used = index < units.size();
            const ModuleValue &value = used ? module.values[index] : empty;
            const qint64 unit = used ? units[index] : 0;
            const quint16 word = LayoutAWord(unit, value.flag);
            image[std::size_t(2 * record + 2)] = quint8(word & 0xFF);
            image[std::size_t(2 * record + 3)] = quint8(word >> 8);
            module.records.append(Expect(record, unit, value, layout));
        }
        quint32 sum = 0;
        for (int i = 2; i < ModuleBytes; i += 2)
            sum += quint32(image[std::size_t(i + 1)]) * 256 + image[std::size_t(i)];
        image[0] = quint8(sum & 0xFF);
        image[1] = quint8((sum >> 8) & 0xFF);
        return module;
    }

    // Slots beyond the values hold valid zero records, so the program reads
    // them without a check failure, as it would from a partly filled module.
    const int decoded = layout == Layout::E ? DecodedRecordSlots(module.count) : RecordSlots;
    for (int slot = 0; slot < RecordSlots; ++slot) {
        const bool used = slot < units.size();
        const ModuleValue &value = used ? module.values[slot] : empty;
        const qint64 unit = used ? units[slot] : 0;
        const auto bytes = Record(unit, value, layout);
        std::copy(bytes.begin(), bytes.end(), image.begin() + RecordHeaderBytes + 4 * slot);
        if (slot < decoded)
            module.records.append(Expect(slot + 1, unit, value, layout));
    }
    return module;
}

} // namespace sim
