// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KeyLookup.h"

#include <QByteArray>

#include <optional>
#include <vector>

// The keymap a virtual keyboard uploads: one key for each keysym it types,
// on one level, so no modifier and no layout of the user's comes into it.
// It starts with the printable ASCII characters and the named keys and takes
// further characters as they come, as long as keycodes are left (X11 clients
// under XWayland see keycodes up to 255 only).
class VirtualKeyboardKeymap
{
public:
    static constexpr unsigned FirstKeycode = 9;
    static constexpr unsigned LastKeycode = 255;

    VirtualKeyboardKeymap();

    // Makes room for every keysym of keysyms; true when the keymap changed.
    // Keysyms of a full keymap that keysyms do not need make room when
    // nothing else would.
    bool include(const std::vector<Keysym> &keysyms);

    // The xkb keycode of keysym; none when the keymap lacks it.
    std::optional<unsigned> keycode(Keysym keysym) const;

    // The keymap in the xkb text format, without the closing NUL.
    QByteArray text() const;

private:
    void reset(const std::vector<Keysym> &needed);

    std::vector<Keysym> m_keysyms; // keycode FirstKeycode + index
};
