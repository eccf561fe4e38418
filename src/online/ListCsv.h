// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SaveFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct AppContext;
class MeasurementList;

// One CSV record of a list line: every run of blanks, of any length, becomes
// one ";"; the record ends with CR LF and is in the system 8-bit encoding.
QByteArray CsvRecord(const QString &line);

// Writes all lines as records into path. The old file is replaced only once
// the new one is complete; on any failure it stays as it was. True on success;
// otherwise error (when given) tells the system's reason.
bool WriteMeasurementCsv(const QString &path, const QStringList &lines, QString *error = nullptr);
// The same for the lines of a list, read one by one.
bool WriteMeasurementCsv(const QString &path, const MeasurementList &list, QString *error = nullptr);

// SaveData of the online window: asks for a file name, asks before replacing
// a file, writes every line. The list is never changed; ListSaved becomes true
// only when the file is complete. Not saved when the user chose so (dialog
// cancelled, no name, overwrite refused); failed, with the file's name and the
// system's reason, when the write went wrong. The waiting frame around the
// write is the window's: no events run inside, so the file holds exactly the
// lines present when the save started. writing(true) and writing(false)
// bracket the write itself (not the dialog and its questions).
SaveResult SaveMeasurementCsv(AppContext &ctx, const MeasurementList &list, bool &ListSaved,
                              const std::function<void(bool)> &writing = {});
