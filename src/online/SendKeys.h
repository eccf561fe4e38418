// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFlags>
#include <QList>
#include <QString>

// Keys a stroke can name besides a plain character.
enum class KeyName { None, Enter, Tab, Backspace, Escape, Delete };

enum class KeyModifier : unsigned { Shift = 1, Control = 2, Alt = 4 };
Q_DECLARE_FLAGS(KeyModifiers, KeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeyModifiers)

// One key press the target application receives: either a character
// (key == KeyName::None) or a named key, held together with the modifiers.
struct KeyStroke
{
    KeyName key = KeyName::None;
    char32_t character = 0;
    KeyModifiers modifiers;

    static KeyStroke Character(char32_t c, KeyModifiers mods = {});
    static KeyStroke Named(KeyName name, KeyModifiers mods = {});

    bool isCharacter() const { return key == KeyName::None; }

    friend bool operator==(const KeyStroke &a, const KeyStroke &b)
    {
        return a.key == b.key && a.character == b.character && a.modifiers.toInt() == b.modifiers.toInt();
    }
    friend bool operator!=(const KeyStroke &a, const KeyStroke &b) { return !(a == b); }
};

// Parses the keystroke syntax:
//  - a plain character is typed as itself; "~" is Enter;
//  - "{ENTER}", "{TAB}", "{BACKSPACE}" ("{BS}", "{BKSP}"), "{ESC}" ("{ESCAPE}"),
//    "{DEL}" ("{DELETE}") name keys (case ignored);
//  - "{c}" types the single character c literally, also + ^ % ~ ( ) { } [ ];
//  - "{X n}" types X (a key name or a single character) n times (n 0..MaxRepeat);
//  - "+", "^", "%" hold Shift, Ctrl, Alt for the next stroke, the next braced
//    item (all its repeats) or the next parenthesised group "(...)"; they combine.
// Malformed input never fails: an unclosed "{" or "(", an unknown key name, a
// bad count, a stray ")" and modifiers with nothing to act on are typed as
// the literal characters they are (parsing goes on after the opening character).
QList<KeyStroke> ParseSendKeys(const QString &text);

// Largest repeat count "{X n}" accepts; a larger count is malformed.
inline constexpr int MaxRepeat = 9999;

// Every character of text as a character stroke, no special meaning.
QList<KeyStroke> LiteralKeystrokes(const QString &text);

// The strokes written in the keystroke syntax, each stroke explicit: special
// characters braced, named keys as "{ENTER}", modifiers as prefixes. Parsing
// the result gives the same strokes. Used for traces and test messages.
QString KeystrokesText(const QList<KeyStroke> &strokes);
