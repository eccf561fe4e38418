// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;
struct TavoDevice;

// Fills rows 0..5 of the device table (names from language texts 0..5) and
// empties rows 6..32.
void FillTavoDeviceList(AppContext &ctx);

// Value of the first hexlen characters of HexStr, most significant first.
// Only "0"-"9" and "A"-"F" are digits; any other character repeats the digit
// before it (0 at the first position). Characters missing beyond the end of
// the text count as 0, as an empty text does. Wraps beyond 32 bits.
qint32 Hex2Int(int hexlen, const QString &HexStr);

// The byte an answer line carries in its characters 3 and 4 ("!RA5\r\n" ->
// 165). A line too short to hold them reads as 0.
qint32 AnswerByte(const QString &answerLine);

// Row of the device identified by the answer lines of addresses 2, 3 and 4;
// row 0 when none matches. Sets DevCount of a DevID 256 row from address 4.
qint16 GetTavoRamDevice(AppContext &ctx, const QString &Rstr1, const QString &RStr2, const QString &RStr3);

// The row TAVO_device selects, or nothing when the index lies outside the table.
const TavoDevice *SelectedDevice(const AppContext &ctx);
