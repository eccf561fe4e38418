// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TextLineSettings.h"

#include <QString>
#include <QList>
#include <QStringView>

// A line cut from the stream, or the place of one that was too long.
struct FramedLine
{
    QString text; // without its line end and without CR and LF at either end
    bool tooLong = false;
};

// Cuts what a serial line delivers into lines by their line end. A line
// longer than MaxLineLength characters is dropped as soon as it is too long;
// what follows it up to its line end is dropped with it, so the buffer never
// grows beyond one line.
class TextLineFraming final
{
public:
    static constexpr qsizetype MaxLineLength = 256;

    TextLineFraming(LineEnd lineEnd, QChar endCharacter);

    // Appends the lines that arrived complete, in order, and one tooLong
    // entry for each line dropped; empty lines are left out.
    void feed(QStringView arrived, QList<FramedLine> &lines);
    // Forgets a line begun and not ended (the device went away).
    void reset();

private:
    void endLine(QList<FramedLine> &lines);

    QChar m_end;
    bool m_dropCrBeforeEnd = false;
    QString m_partial;
    bool m_dropping = false;
};
