// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>

// Where the large display's frame goes, given the online window's frame
// (with the height of its title bar), the display's frame size and the
// screen's available area. Above the online window when it fits there
// wholly, else below it; when neither fits, a display of the usual size (not
// one the user chose) may take the lower height of the larger room, down to
// minHeight; else over the part of the online window that may be covered
// (a picture or a box showing the same value, no controls), cut to it, when
// given; otherwise at the bottom of the area,
// over the online window's lower part but never over its title bar. Always
// inside the area.
struct LargeDisplayRequest
{
    QRect online;          // the online window's frame
    int onlineTitle = 0;   // height of its title bar (top frame edge)
    QSize own;             // the display's frame size
    QRect available;       // the screen's available area
    bool sizeChosen = false; // the user resized the display: keep its size
    int minHeight = 100;   // smallest frame height worth shrinking to
    QRect coverable;       // part of the online window the display may cover; may be empty
};
QRect LargeDisplayFrame(const LargeDisplayRequest &request);

// A window's frame cut to the available area and centred there.
QRect FitFrameInto(const QSize &frame, const QRect &available);
