// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// The type size of a value display: as large as the box allows for the
// value, but never larger than an ordinary value would get, so the digits
// keep one size from value to value. A value too long even at the smallest
// size does not fit; the display then shows its start (sign and leading
// digits) rather than its middle or end.
struct DisplayTextFit
{
    int pixelSize = 0;
    bool fits = true;
};

// font: the display's font (family, weight); room: the box inside its
// margins; typical: an ordinary value; largest and smallest: the pixel
// sizes allowed.
DisplayTextFit FitDisplayText(const QFont &font, const QString &text, const QString &typical, const QSize &room,
                              int largest, int smallest);
