// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MeasValue.h"
#include "SaveFiles.h"

#include <QStringList>

struct AppContext;

// Every "," of the text becomes "."; nothing else changes.
QString RemoveKomma(const QString &StrIn);

// The lines of the .dat file of the selected device, without line ends.
// Numbers carry the decimal character of the current locale, which
// RemoveKomma turns into a point when Dezimalpunkt is 0.
QStringList DatFileLines(const AppContext &ctx, const MeasValueArray &global_values);

// The .csv line of a .dat line: outer blanks removed, runs of blanks
// (up to 1024) made one, each remaining blank a ";".
QString CsvLineOf(const QString &datLine);

// "x.dat" (any case) -> "x.csv"; any other name gets ".csv" appended, so the
// twin never replaces the .dat file itself.
QString CsvTwinName(const QString &datFileName);

// Asks for a file name and writes the .dat file and its .csv twin. Saved only
// when both files are complete; then global_Saved becomes true. On any
// failure the old files stay as they were and global_Saved is unchanged.
SaveResult SaveData(AppContext &ctx, const MeasValueArray &global_values, bool &global_Saved);
