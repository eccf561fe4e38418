// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QPrinter;
struct AppContext;

// What the offline window hands over for a printout of its value list.
struct PrintPage
{
    QStringList lines;        // List1, as shown
    int lastValueIndex = 0;   // ctx.LastValueIndex
    // True when line i shows record i (DevID 0); false when it shows record i + 1.
    bool listStartsAtRecordZero = false;
    QString title;            // language text 80
    QString deviceName;       // status panel 4
    QString heading1, heading2, heading4; // captions of Label1, Label2, Label4
    QDate date;               // today, from the clock seam
    // The footer in the language of the window: "Page %1" (language text
    // 930) and the date as that language writes it; dd.MM.yyyy when empty.
    QString pageNumberText = QStringLiteral("Seite %1");
    QString dateText;
};

// The number of list lines the printout holds: every line up to and including
// the one of the last non-zero value; none when lastValueIndex is 0.
int PrintedLineCount(const PrintPage &page);

// Prints the value list in two columns, 59 rows a column, with header and
// footer on every page, as one document; at least one page, even without
// lines. Returns the number of pages printed, 0 when the printer cannot start.
int PrintValueList(QPrinter &printer, const PrintPage &page);

// The print run of the print menu: SelectPrinter through
// ctx.fileDialogs().selectPrinter(printer) (false: nothing printed, no
// message); an empty list prints nothing. Returns pages printed (0 when nothing).
int PrintValues(AppContext &ctx, QPrinter &printer, const PrintPage &page);
