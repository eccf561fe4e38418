// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ImageDecoder.h"

#include "AppContext.h"
#include "DeviceTable.h"
#include "Trace.h"
#include "ValueList.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

namespace {

using MemoryImage = std::array<qint32, ModuleSize>;

constexpr int ChecksumErrorText = 60;
constexpr int HeaderSize = 24;
constexpr int RecordSize = 4;
constexpr int LastRecordStart = ModuleSize - RecordSize;
constexpr double MillimetresPerFoot = 304.8;
constexpr double MillimetresPerInch = 25.4;

// The four bytes of one record, in image order.
struct RecordBytes
{
    qint32 b0, b1, b2, b3;
};

RecordBytes RecordAt(const MemoryImage &image, int start)
{
    const auto at = [&](int offset) { return image[std::size_t(start + offset)]; };
    return {at(0), at(1), at(2), at(3)};
}

qint32 Lo(qint32 x) { return x & 15; }
qint32 Hi(qint32 x) { return (x & 240) / 16; }

bool NibbleSumValid(const RecordBytes &r)
{
    const qint32 sum = Lo(r.b0) + Hi(r.b0) + Lo(r.b1) + Hi(r.b1) + Lo(r.b2) + Hi(r.b2) + Lo(r.b3);
    return Hi(r.b3) == 15 - (sum & 15);
}

bool NibbleXorValid(const RecordBytes &r)
{
    const qint32 x = 15 ^ Lo(r.b3) ^ Hi(r.b2) ^ Lo(r.b2) ^ Hi(r.b1) ^ Lo(r.b1) ^ Hi(r.b0) ^ Lo(r.b0);
    return Hi(r.b3) == x;
}

void ReportChecksumError(const AppContext &ctx)
{
    ctx.messages().show(ctx.Text(ChecksumErrorText), MsgButtons::Ok, MsgIcon::Critical);
}

MemoryImage BuildImage(const AppContext &ctx, const AnswerLines &global_rcv_data)
{
    MemoryImage hval{};
    for (int lcnt = 0; lcnt < ModuleSize; ++lcnt) {
        const QString &answer = global_rcv_data[std::size_t(lcnt)];
        Trace(ctx, QStringLiteral("frmMain.EvulateData - DatatoHex: Counter ") + QString::number(lcnt)
                       + QStringLiteral(" global_rcv_data(lcnt): ") + answer);
        const QString hstr = answer.mid(2, 2);
        hval[std::size_t(lcnt)] = AnswerByte(answer);
        Trace(ctx, QStringLiteral("frmMain.EvulateData - DatatoHex: hstr(lcnt) =") + hstr
                       + QStringLiteral(" hval(lcnt) = ") + QString::number(hval[std::size_t(lcnt)]));
    }
    return hval;
}

// Sign of a non-negative value in layouts B to D.
QString SignOfFlag(qint16 flag)
{
    return flag == 0 ? QStringLiteral("+") : QStringLiteral(" ");
}

qint16 FlagOf(const RecordBytes &r)
{
    return (r.b3 & 1) ? 0 : 1;
}

void DecodeLayoutA(const AppContext &ctx, const MemoryImage &image, MeasValueArray &values)
{
    qint32 sum = 0;
    int record = 0;
    for (int i = 2; i <= ModuleSize - 2; i += 2, ++record) {
        const qint32 w = image[std::size_t(i + 1)] * 256 + image[std::size_t(i)];
        sum += w;
        MeasValue &value = values[std::size_t(record)];
        if (w & 0x8000) {
            value.Flag = 0;
            value.Sign = (w & 0x4000) ? QStringLiteral("-") : QStringLiteral("+");
        } else {
            value.Flag = 1;
            value.Sign = QStringLiteral(" ");
        }
        qint32 v = w & 16383;
        if (v & 0x2000)
            v -= 16384;
        value.ValueMM = v;
        value.ValueM = v / 1000.0;
        value.ValueFT = value.ValueMM / MillimetresPerFoot;
        value.ValueIN = value.ValueFT * 12;
        ConvMM_to_FT_IN(value);
    }
    // A wrong check word still leaves every value in place.
    if ((sum & 65535) != image[1] * 256 + image[0])
        ReportChecksumError(ctx);
}

void DecodeRecordB(const RecordBytes &r, MeasValue &value)
{
    value.Flag = FlagOf(r);
    qint32 v = r.b1 * 256 + r.b0;
    if (v & 0x8000) {
        v -= 65536;
        value.Sign = QStringLiteral("-");
    } else {
        value.Sign = SignOfFlag(value.Flag);
    }
    value.ValueMM = v / 10.0;
    value.ValueM = v / 10000.0;
    value.ValueIN = v / 254.0;
}

// The 24-bit value of layouts C and D, with Flag and Sign.
qint32 DecodeSigned24(const RecordBytes &r, MeasValue &value)
{
    value.Flag = FlagOf(r);
    qint32 v = r.b2 * 65536 + r.b1 * 256 + r.b0;
    if (v & 0x800000) {
        v -= 16777216;
        value.Sign = QStringLiteral("-");
    } else {
        value.Sign = SignOfFlag(value.Flag);
    }
    return v;
}

void DecodeRecordC(const RecordBytes &r, MeasValue &value)
{
    const qint32 v = DecodeSigned24(r, value);
    value.NN = (r.b3 & 2) ? QStringLiteral("NN") : QStringLiteral("  ");
    value.ValueMM = v;
    value.ValueM = v / 1000.0;
    value.ValueIN = value.ValueMM / MillimetresPerInch;
    value.ValueFT = value.ValueIN / 12;
    ConvMM_to_FT_IN(value);
}

void DecodeRecordD(const RecordBytes &r, MeasValue &value)
{
    const qint32 v = DecodeSigned24(r, value);
    value.ValueMM = v / 10.0;
    value.ValueM = v / 10000.0;
    value.ValueIN = v / 254.0;
    value.ValueFT = value.ValueIN / 12;
    ConvMM_to_FT_IN(value);
}

void DecodeRecordE(const RecordBytes &r, MeasValue &value)
{
    value.Mark = (r.b3 & 2) ? 1 : 0;
    qint32 v = r.b1 * 256 + r.b0;
    if (v & 0x8000) {
        v -= 65536;
        value.Sign = QStringLiteral("-");
    } else {
        value.Sign = QStringLiteral(" ");
    }
    value.ValueMM = v / 10.0;
    value.ValueM = v / 10000.0;
    value.ValueIN = value.ValueMM / MillimetresPerInch;
    value.ValueFT = value.ValueIN / 12;
    ConvMM_to_FT_IN(value);
}

// Layouts B to E: 4-byte records from byte 24 on, numbered from 1. The first
// record that fails its check ends the decoding; it keeps what was written.
template<typename DecodeRecord, typename CheckRecord>
void DecodeRecords(const AppContext &ctx, const MemoryImage &image, int lastStart, MeasValueArray &values,
                   DecodeRecord decode, CheckRecord valid)
{
    int record = 1;
    for (int i = HeaderSize; i <= lastStart; i += RecordSize, ++record) {
        const RecordBytes bytes = RecordAt(image, i);
        decode(bytes, values[std::size_t(record)]);
        if (!valid(bytes)) {
            ReportChecksumError(ctx);
            return;
        }
    }
}

// Layout E keeps its record count in byte 4; unknown counts decode nothing.
// Every limit keeps the last record inside the image.
std::optional<int> LastStartOfLayoutE(qint32 countByte)
{
    switch (countByte) {
    case 62: return 1015;
    case 99: return 815;
    case 250: return 1023;
    default: return std::nullopt;
    }
}

void DecodeImage(const AppContext &ctx, qint32 devId, const MemoryImage &image, MeasValueArray &values)
{
    switch (devId) {
    case 0:
        DecodeLayoutA(ctx, image, values);
        break;
    case 1:
        DecodeRecords(ctx, image, LastRecordStart, values, DecodeRecordB, NibbleSumValid);
        break;
    case 2:
        DecodeRecords(ctx, image, LastRecordStart, values, DecodeRecordC, NibbleXorValid);
        break;
    case 3:
        DecodeRecords(ctx, image, LastRecordStart, values, DecodeRecordD, NibbleXorValid);
        break;
    case 256:
        if (const auto lastStart = LastStartOfLayoutE(image[4]))
            DecodeRecords(ctx, image, *lastStart, values, DecodeRecordE, NibbleSumValid);
        break;
    default:
        break;
    }
}

void ReportRunTimeError(const AppContext &ctx, int number, const QString &description)
{
    const QString text = QStringLiteral("Fehler in frmMain.EvaluateData - ") + QString::number(number)
                         + QLatin1Char('-') + description;
    Trace(ctx, text);
    ctx.messages().show(text, MsgButtons::Ok);
}

} // namespace

DecodeError::DecodeError(int number, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
{
}

void ConvMM_to_FT_IN(MeasValue &value)
{
    // Counted in 32nds of an inch. A length that lies on a 32nd must not drop
    // just below it through binary rounding: 279.4 mm is 11 in, not 10 31/32 in.
    double thirtySeconds = std::abs(value.ValueMM) / MillimetresPerInch * 32;
    if (const double nearest = std::round(thirtySeconds); std::abs(thirtySeconds - nearest) < 1e-6)
        thirtySeconds = nearest;
    const double wholeInches = std::floor(thirtySeconds / 32);
    const double feet = std::floor(wholeInches / 12);
    if (!(feet <= std::numeric_limits<qint16>::max()))
        throw DecodeError(6, QStringLiteral("Overflow"));
    value.Feet = qint16(feet);
    value.Inch = qint16(wholeInches - 12 * feet);
    const double rest = thirtySeconds - wholeInches * 32;
    if (rest == 0) {
        value.FracNum = 0;
        value.FracDen = 0;
        return;
    }
    // A rest below 1/32 keeps 0 and halves the denominator to 2.
    value.FracNum = qint16(rest);
    value.FracDen = 32;
    for (int halvings = 0; halvings < 4 && value.FracNum % 2 == 0; ++halvings) {
        value.FracNum /= 2;
        value.FracDen /= 2;
    }
}

bool ImageHoldsNoValues(const AnswerLines &global_rcv_data)
{
    const qint32 first = AnswerByte(global_rcv_data[0]);
    if (first != 0x00 && first != 0xFF)
        return false;
    for (int address = 1; address < ModuleSize; ++address) {
        if (AnswerByte(global_rcv_data[std::size_t(address)]) != first)
            return false;
    }
    return true;
}

std::optional<QStringList> EvaluateData(AppContext &ctx, const AnswerLines &global_rcv_data,
                                        MeasValueArray &global_values)
{
    // Records this layout does not fill must not show an earlier read.
    global_values.fill(MeasValue{});
    try {
        const MemoryImage image = BuildImage(ctx, global_rcv_data);
        const TavoDevice *device = SelectedDevice(ctx);
        if (!device)
            throw DecodeError(9, QStringLiteral("Subscript out of range"));
        Trace(ctx, QStringLiteral("frmMain.EvulateData - globaldata.TavoDeviceList(globaldata.TAVO_device).DevID: ")
                       + QString::number(device->DevID));
        DecodeImage(ctx, device->DevID, image, global_values);
        Trace(ctx, QStringLiteral("Sub frmMain.EvaluateData - Vor Aufruf von DisplayData"));
        QStringList lines = DisplayData(ctx, global_values);
        Trace(ctx, QStringLiteral("Sub frmMain.EvaluateData - Nach Aufruf von DisplayData"));
        return lines;
    } catch (const DecodeError &error) {
        ReportRunTimeError(ctx, error.number(), error.description());
    } catch (const std::bad_alloc &) {
        ReportRunTimeError(ctx, 7, QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        ReportRunTimeError(ctx, 51, QString::fromLocal8Bit(error.what()));
    }
    return std::nullopt;
}
