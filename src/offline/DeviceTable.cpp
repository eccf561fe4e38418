// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceTable.h"

#include "AppContext.h"

#include <cstddef>

namespace {

struct DeviceRow
{
    qint32 devId;
    qint16 devCount;
    qint32 devVariant;
};

constexpr std::array<DeviceRow, 6> KnownDevices{{
    {0, 511, 0},
    {0, 511, 4},
    {1, 250, 4},
    {256, 250, 4},
    {2, 250, 4},
    {3, 250, 4},
}};

constexpr qint32 ModuleWithCountByte = 256;

// -1 for a character that is no digit.
int HexDigitValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

void FillTavoDeviceList(AppContext &ctx)
{
    ctx.TavoDeviceList.fill(TavoDevice{});
    for (std::size_t row = 0; row < KnownDevices.size(); ++row) {
        const DeviceRow &known = KnownDevices[row];
        ctx.TavoDeviceList[row] = TavoDevice{known.devId, ctx.Text(int(row)), known.devCount, known.devVariant};
    }
}

qint32 Hex2Int(int hexlen, const QString &HexStr)
{
    // Unsigned, so that more than eight digits wrap instead of overflowing.
    quint32 result = 0;
    int digit = 0;
    for (int i = 0; i < hexlen; ++i) {
        if (i >= HexStr.size()) {
            digit = 0;
        } else if (const int value = HexDigitValue(HexStr.at(i)); value >= 0) {
            digit = value;
        }
        result = result * 16u + quint32(digit);
    }
    return qint32(result);
}

qint32 AnswerByte(const QString &answerLine)
{
    constexpr int byteStart = 2;
    constexpr int byteLength = 2;
    if (answerLine.size() < byteStart + byteLength)
        return 0;
    return Hex2Int(byteLength, answerLine.mid(byteStart, byteLength));
}

qint16 GetTavoRamDevice(AppContext &ctx, const QString &Rstr1, const QString &RStr2, const QString &RStr3)
{
    const qint32 b1 = AnswerByte(Rstr1);
    const qint32 b2 = AnswerByte(RStr2);
    const qint32 id = (b2 & 15) * 256 + b1;
    const qint32 variant = (b2 & 240) / 16;

    qint16 found = 0;
    for (int row = 0; row < TavoDeviceRows; ++row) {
        const TavoDevice &device = ctx.TavoDeviceList[std::size_t(row)];
        if ((device.DevID & 4095) == id && device.DevVariant == variant) {
            found = qint16(row);
            break;
        }
    }
    TavoDevice &selected = ctx.TavoDeviceList[std::size_t(found)];
    if (selected.DevID == ModuleWithCountByte)
        selected.DevCount = qint16(AnswerByte(RStr3));
    return found;
}

const TavoDevice *SelectedDevice(const AppContext &ctx)
{
    if (ctx.TAVO_device < 0 || ctx.TAVO_device >= TavoDeviceRows)
        return nullptr;
    return &ctx.TavoDeviceList[std::size_t(ctx.TAVO_device)];
}
