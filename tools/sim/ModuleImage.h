// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace sim {

inline constexpr int ModuleBytes = 1024;
using ModuleImage = std::array<quint8, ModuleBytes>;

// How a device stores its values (see DeviceRow).
enum class Layout { A, B, C, D, E };

// One of the device rows the program knows, with what the module stores to be
// identified as that row: image byte 2 = DevID low byte, byte 3 = variant in the
// high nibble and DevID bits 8-11 in the low nibble.
struct DeviceRow
{
    int row = 0;
    int devId = 0;
    int variant = 0;
    Layout layout = Layout::A;
};

inline constexpr int DeviceRowCount = 6;
inline constexpr int DefaultRecordCount = 250;
// What a layout-E module may announce in byte 4.
inline constexpr std::array<int, 3> RecordCountChoices{62, 99, 250};

// nullopt for a row the program does not know.
std::optional<DeviceRow> DeviceRowAt(int row);
QString LayoutName(Layout layout);

// One stored value as the instrument means it.
struct ModuleValue
{
    double mm = 0;
    bool flag = true;       // Flag 1 ("A"); false: Flag 0 ("R"). Layouts A-D.
    bool nn = false;        // the NN mark, layout C only
    bool corrected = false; // a corrected value (Mark 1), layout E only

    bool operator==(const ModuleValue &) const = default;
};

// What the program decodes for one record of a generated image. Fields a
// layout does not write are nullopt.
struct ExpectedRecord
{
    int record = 0;
    double valueMM = 0; // computed exactly as the decoder does
    QString sign;       // "-", "+" or " "
    std::optional<qint16> flag;
    std::optional<qint16> mark;
    std::optional<QString> nn;

    bool operator==(const ExpectedRecord &) const = default;
};

struct ModuleRequest
{
    int row = 0;
    int count = DefaultRecordCount;           // byte 4, layout E only
    std::optional<QList<ModuleValue>> values; // nullopt: DefaultValues()
};

struct GeneratedModule
{
    ModuleImage image{};
    DeviceRow device;
    int count = DefaultRecordCount;
    QList<ModuleValue> values;     // values[k] is record k + 1
    QList<ExpectedRecord> records; // every record the program decodes, in order
};

// How many values a row can hold (layout E: as many as byte 4 lets the program decode).
int ValueCapacity(int row, int count = DefaultRecordCount);

// A fixed, varied set: both signs, both flags, the layout's extremes, marks where
// the layout has them, a few zeros, and ten empty records at the end.
QList<ModuleValue> DefaultValues(int row, int count = DefaultRecordCount);

// Builds a valid image. Fails (nullopt + message) for an unknown row, a count
// that is not one of RecordCountChoices, too many values, a value that does not
// fit the layout's unit or range, or a mark the layout does not store.
std::optional<GeneratedModule> GenerateModule(const ModuleRequest &request, QString *error = nullptr);

} // namespace sim
