// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>

// Figures the benchmarks print.
inline double Seconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e9; }
inline double Milliseconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

// The peak resident memory of this process so far.
double PeakRssMb();
