// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SendKeys.h"

#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

// An X keysym value.
using Keysym = quint32;

// What typing needs to know of the keyboard layout that is active: for each
// key the keysyms of its current group, by level.
struct KeyboardMap
{
    enum Level { Plain, Shifted, Level3, ShiftedLevel3, LevelCount };

    struct Key
    {
        unsigned keycode = 0;
        std::array<Keysym, LevelCount> levels{}; // 0: the level gives nothing
    };

    // Keycodes the server accepts.
    unsigned minKeycode = 8;
    unsigned maxKeycode = 255;
    // Every key that has keysyms in any group, even if not in the current one.
    std::vector<Key> keys;
    // The keys to hold for level 2 and level 3 (AltGr); 0 when there is none.
    unsigned shiftKeycode = 0;
    unsigned level3Keycode = 0;
};

// One key to press, with Shift and/or the level-3 key held.
struct KeyToPress
{
    unsigned keycode = 0;
    bool shift = false;
    bool level3 = false;

    friend bool operator==(const KeyToPress &, const KeyToPress &) = default;
};

// The keysym that types character c; none for control characters and for
// what is no Unicode character.
std::optional<Keysym> KeysymOfCharacter(char32_t c);

// The keysym of a named key.
Keysym KeysymOfKey(KeyName key);

// The key and levels of map that give keysym, the fewest modifiers first;
// none when no key of the active layout gives it.
std::optional<KeyToPress> FindKeyPress(const KeyboardMap &map, Keysym keysym);

// A keycode without any keysym that a character no key gives can be bound to
// for a moment, the highest first; taken lists keycodes already in use.
std::optional<unsigned> SpareKeycode(const KeyboardMap &map, const std::vector<unsigned> &taken = {});
