// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

// One decoded value record of the memory image.
struct MeasValue
{
    qint16 Flag = 0;    // 1: "A" label, 0: "R" label
    qint16 Mark = 0;    // 1: corrected value (one layout only)
    QString NN;         // "NN" or two blanks (one layout only)
    QString Sign;       // "-", "+" or " "
    double ValueMM = 0;
    double ValueM = 0;
    qint16 Feet = 0;
    qint16 Inch = 0;
    qint16 FracNum = 0; // 32nds of an inch, reduced
    qint16 FracDen = 0;
    double ValueFT = 0;
    double ValueIN = 0;
};

inline constexpr int ModuleSize = 1024;    // bytes of a memory image
inline constexpr int RecordSlots = 1101;   // answer lines and value records held

using MeasValueArray = std::array<MeasValue, RecordSlots>; // global_values
using AnswerLines = std::array<QString, RecordSlots>;      // global_rcv_data
