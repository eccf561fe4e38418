// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DisplayTextFit.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

double Advance(QFont font, int pixels, const QString &text)
{
    font.setPixelSize(pixels);
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

DisplayTextFit FitDisplayText(const QFont &font, const QString &text, const QString &typical, const QSize &room,
                              int largest, int smallest)
{
    smallest = std::max(1, smallest);
    largest = std::max(smallest, std::min(largest, room.height()));
    const QString &measured = text.size() > typical.size() ? text : typical;
    const double width = std::max(1, room.width());
    // Type widths grow about linearly with the size: start from that guess
    // and step down until the text fits.
    constexpr int Reference = 100;
    const double atReference = Advance(font, Reference, measured);
    int pixels = atReference > 0 ? int(width * Reference / atReference) + 1 : largest;
    pixels = std::clamp(pixels, smallest, largest);
    while (pixels > smallest && Advance(font, pixels, measured) > width)
        --pixels;
    return {pixels, Advance(font, pixels, text) <= width};
}
