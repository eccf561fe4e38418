// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ValueTextNumber.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QIODevice;

// The measured values of the offline value list: records 1 up to the last
// one that is not 0. Record 0, which some instruments list, holds their
// identification word; the records after the last value are empty memory.
// Each line begins with its record number in three digits. lastRecord, when
// given, becomes the number of the last record taken (0 for none).
std::vector<ValueNumber> ModuleListValues(const QStringList &lines, const ValueTextNumber &reader,
                                          int *lastRecord = nullptr);

// Reads the value texts of online list lines from files: protocol 3 texts
// (a channel letter and a sign before a blank) with the settings' decimal
// and group characters, all others with "." or "," as the decimal point.
class OnlineValueReader final
{
public:
    OnlineValueReader(const QString &decimalChar, const QString &thousandsSeparator);
    std::optional<ValueNumber> read(const QString &valueText) const;

private:
    ValueTextNumber m_plain;
    ValueTextNumber m_channel;
};

// The values of a saved file: the CSV of the online list (also a capture's),
// or the offline .dat file or its .csv twin. Which of them it is follows
// from its first line of a known form; lines of another form, and lines that
// show no number, are skipped and counted.
struct ValueFile
{
    enum class Outcome { Read, NotOpened, UnknownForm };
    enum class Kind { Empty, OnlineList, ModuleValues };

    Outcome outcome = Outcome::Read;
    QString error; // the system's reason when not opened
    Kind kind = Kind::Empty;
    std::vector<ValueNumber> values;
    qint64 skippedLines = 0;
    QStringList units; // in the order they first appear
};
ValueFile ReadValueFile(const QString &path, const OnlineValueReader &onlineReader);
// The same from an open device (a file, a buffer).
ValueFile ReadValueFile(QIODevice &input, const OnlineValueReader &onlineReader);
