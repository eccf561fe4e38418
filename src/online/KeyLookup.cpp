// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeyLookup.h"

#include <algorithm>

namespace {

// X keysyms (X11/keysymdef.h) without including X headers here.
constexpr Keysym KeysymBackSpace = 0xff08;
constexpr Keysym KeysymTab = 0xff09;
constexpr Keysym KeysymReturn = 0xff0d;
constexpr Keysym KeysymEscape = 0xff1b;
constexpr Keysym KeysymDelete = 0xffff;
constexpr Keysym KeysymEuroSign = 0x20ac;
constexpr Keysym UnicodeKeysymBase = 0x01000000;

// Layouts may still give some characters by a legacy keysym instead of the
// Unicode one; the euro sign is the one a value is likely to carry.
std::optional<Keysym> LegacyKeysymOf(Keysym keysym)
{
    if (keysym == (UnicodeKeysymBase | 0x20ac))
        return KeysymEuroSign;
    return std::nullopt;
}

bool NeedsShift(int level)
{
    return level == KeyboardMap::Shifted || level == KeyboardMap::ShiftedLevel3;
}

bool NeedsLevel3(int level)
{
    return level == KeyboardMap::Level3 || level == KeyboardMap::ShiftedLevel3;
}

std::optional<KeyToPress> FindExact(const KeyboardMap &map, Keysym keysym)
{
    for (int level = KeyboardMap::Plain; level < KeyboardMap::LevelCount; ++level) {
        if (NeedsShift(level) && map.shiftKeycode == 0)
            continue;
        if (NeedsLevel3(level) && map.level3Keycode == 0)
            continue;
        for (const KeyboardMap::Key &key : map.keys) {
            if (key.levels[level] == keysym)
                return KeyToPress{key.keycode, NeedsShift(level), NeedsLevel3(level)};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Keysym> KeysymOfCharacter(char32_t c)
{
    switch (c) {
    case U'\b':
        return KeysymBackSpace;
    case U'\t':
        return KeysymTab;
    case U'\n':
    case U'\r':
        return KeysymReturn;
    default:
        break;
    }
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return std::nullopt;
    if ((c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
        return std::nullopt;
    if (c <= 0xff)
        return Keysym(c);
    return UnicodeKeysymBase | Keysym(c);
}

Keysym KeysymOfKey(KeyName key)
{
    switch (key) {
    case KeyName::Enter:
        return KeysymReturn;
    case KeyName::Tab:
        return KeysymTab;
    case KeyName::Backspace:
        return KeysymBackSpace;
    case KeyName::Escape:
        return KeysymEscape;
    case KeyName::Delete:
        return KeysymDelete;
    case KeyName::None:
        break;
    }
    return 0;
}

std::optional<KeyToPress> FindKeyPress(const KeyboardMap &map, Keysym keysym)
{
    if (keysym == 0)
        return std::nullopt;
    if (auto press = FindExact(map, keysym))
        return press;
    if (const auto legacy = LegacyKeysymOf(keysym))
        return FindExact(map, *legacy);
    return std::nullopt;
}

std::optional<unsigned> SpareKeycode(const KeyboardMap &map, const std::vector<unsigned> &taken)
{
    const auto used = [&](unsigned keycode) {
        return std::any_of(map.keys.cbegin(), map.keys.cend(),
                           [keycode](const KeyboardMap::Key &key) { return key.keycode == keycode; })
            || std::find(taken.cbegin(), taken.cend(), keycode) != taken.cend();
    };
    for (unsigned keycode = map.maxKeycode; keycode >= map.minKeycode && keycode > 0; --keycode) {
        if (!used(keycode))
            return keycode;
    }
    return std::nullopt;
}
