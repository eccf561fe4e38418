// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QApplication;

// Ends the process at the first paint of a top-level window, once it has
// printed its figures: painted_us (monotonic clock), cpu_ms (user and system
// time so far) and peak_rss_kb. Install before the first window is shown.
void WatchFirstPaint(QApplication &app);

// The monotonic clock in microseconds, as painted_us gives it.
long long MonotonicMicroseconds();
