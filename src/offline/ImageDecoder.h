// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MeasValue.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

struct AppContext;

// A run-time error while decoding, numbered and described as the error
// message of EvaluateData shows it.
class DecodeError : public std::runtime_error
{
public:
    DecodeError(int number, const QString &description);
    int number() const { return m_number; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    int m_number;
};

// Feet, inches and the reduced 32nds of an inch (truncated) of |ValueMM|.
// Throws DecodeError 6 ("Overflow") when the feet do not fit their 16 bits.
void ConvMM_to_FT_IN(MeasValue &value);

// True for a module that holds nothing: every byte the same, 00 as after
// clearing or FF as erased memory. No layout stores values that way.
bool ImageHoldsNoValues(const AnswerLines &global_rcv_data);

// Decodes the memory image carried by the answer lines 0..1023 with the
// layout of the selected device into fresh records, then builds the value
// list. A failed check shows language text 60 and keeps what was decoded.
// std::nullopt after a run-time error, which is traced and shown.
std::optional<QStringList> EvaluateData(AppContext &ctx, const AnswerLines &global_rcv_data,
                                        MeasValueArray &global_values);
