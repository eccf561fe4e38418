// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VirtualKeyboardKeymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace {

constexpr size_t Capacity = VirtualKeyboardKeymap::LastKeycode - VirtualKeyboardKeymap::FirstKeycode + 1;

std::vector<Keysym> BaseKeysyms()
{
    std::vector<Keysym> keysyms;
    for (KeyName key : {KeyName::Enter, KeyName::Tab, KeyName::Backspace, KeyName::Escape, KeyName::Delete})
        keysyms.push_back(KeysymOfKey(key));
    for (char32_t c = 0x20; c < 0x7f; ++c)
        keysyms.push_back(*KeysymOfCharacter(c));
    return keysyms;
}

QByteArray KeysymName(Keysym keysym)
{
    char name[64] = {};
    if (xkb_keysym_get_name(keysym, name, sizeof name) > 0 && name[0] != '\0')
        return QByteArray(name);
    return "0x" + QByteArray::number(keysym, 16);
}

} // namespace

VirtualKeyboardKeymap::VirtualKeyboardKeymap()
    : m_keysyms(BaseKeysyms())
{
}

bool VirtualKeyboardKeymap::include(const std::vector<Keysym> &keysyms)
{
    std::vector<Keysym> missing;
    for (Keysym keysym : keysyms) {
        if (!keycode(keysym) && std::find(missing.cbegin(), missing.cend(), keysym) == missing.cend())
            missing.push_back(keysym);
    }
    if (missing.empty())
        return false;
    if (m_keysyms.size() + missing.size() > Capacity)
        reset(keysyms);
    else
        m_keysyms.insert(m_keysyms.end(), missing.cbegin(), missing.cend());
    return true;
}

// The base keys and what the typing needs; more than fits is left out.
void VirtualKeyboardKeymap::reset(const std::vector<Keysym> &needed)
{
    m_keysyms = BaseKeysyms();
    for (Keysym keysym : needed) {
        if (m_keysyms.size() == Capacity)
            break;
        if (std::find(m_keysyms.cbegin(), m_keysyms.cend(), keysym) == m_keysyms.cend())
            m_keysyms.push_back(keysym);
    }
}

std::optional<unsigned> VirtualKeyboardKeymap::keycode(Keysym keysym) const
{
    const auto found = std::find(m_keysyms.cbegin(), m_keysyms.cend(), keysym);
    if (found == m_keysyms.cend())
        return std::nullopt;
    return FirstKeycode + unsigned(found - m_keysyms.cbegin());
}

QByteArray VirtualKeyboardKeymap::text() const
{
    QByteArray keycodes;
    QByteArray symbols;
    for (size_t i = 0; i < m_keysyms.size(); ++i) {
        const QByteArray code = QByteArray::number(qulonglong(FirstKeycode + i));
        keycodes += "    <K" + code + "> = " + code + ";\n";
        symbols += "    key <K" + code + "> { type = \"ONE_LEVEL\", symbols[Group1] = [ " + KeysymName(m_keysyms[i])
            + " ] };\n";
    }
    // Modifier keys are never pressed: the modifiers are set as a state.
    return "xkb_keymap {\n"
           "  xkb_keycodes \"tavo\" {\n"
           "    minimum = 8;\n"
           "    maximum = 255;\n"
        + keycodes
        + "  };\n"
          "  xkb_types \"tavo\" {\n"
          "    type \"ONE_LEVEL\" {\n"
          "      modifiers = none;\n"
          "      level_name[Level1] = \"Any\";\n"
          "    };\n"
          "  };\n"
          "  xkb_compatibility \"tavo\" {\n"
          "  };\n"
          "  xkb_symbols \"tavo\" {\n"
        + symbols
        + "  };\n"
          "};\n";
}
