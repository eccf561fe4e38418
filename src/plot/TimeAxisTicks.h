// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

class QTimeZone;

// Grid lines of a time axis at round local times (whole seconds, minutes,
// hours, days), as many as the labels leave room for, each with its label.
struct TimeAxisTicks
{
    double step = 0; // milliseconds between two ticks
    QList<double> positions; // milliseconds since the epoch, ascending
    QStringList labels;
};

// Ticks for the shown range [from, to] (milliseconds since the epoch), at most
// maxTicks of them, at round times of the zone and labelled in it.
TimeAxisTicks MakeTimeAxisTicks(double from, double to, int maxTicks, const QTimeZone &zone);

// The label format for a step: the date only where the ticks are days apart,
// parts of a second only where they are closer than a second.
QString TimeAxisFormat(double step, double span);
