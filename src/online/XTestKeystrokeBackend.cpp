// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "XTestKeystrokeBackend.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

namespace {

using ModifierMasks = std::array<unsigned, 256>;

// The modifier bits each keycode sets, from the modifier mapping.
ModifierMasks ReadModifierMasks(Display *display)
{
    ModifierMasks masks{};
    XModifierKeymap *modmap = XGetModifierMapping(display);
    if (!modmap)
        return masks;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < modmap->max_keypermod; ++i) {
            const KeyCode keycode = modmap->modifiermap[modifier * modmap->max_keypermod + i];
            if (keycode != 0)
                masks[keycode] |= 1u << modifier;
        }
    }
    XFreeModifiermap(modmap);
    return masks;
}

// The group a key shows while the keyboard is in group: keys with fewer
// groups bring it into range the way the key says.
int KeyGroup(XkbDescPtr xkb, unsigned keycode, int group)
{
    const int groups = XkbKeyNumGroups(xkb, keycode);
    if (group < groups)
        return group;
    const unsigned char info = XkbKeyGroupInfo(xkb, keycode);
    switch (XkbOutOfRangeGroupAction(info)) {
    case XkbClampIntoRange:
        return groups - 1;
    case XkbRedirectIntoRange: {
        const int redirect = XkbOutOfRangeGroupNumber(info);
        return redirect < groups ? redirect : 0;
    }
    default:
        return group % groups;
    }
}

// Which of the four levels typing can reach (plain, Shift, level 3, both)
// selects level of the key's type; -1 when it needs other modifiers.
int ReachableLevel(const XkbKeyTypeRec &type, int level, unsigned level3Mask)
{
    if (level == 0)
        return KeyboardMap::Plain;
    int best = -1;
    for (int i = 0; i < type.map_count; ++i) {
        const XkbKTMapEntryRec &entry = type.map[i];
        if (!entry.active || entry.level != level)
            continue;
        int reached = -1;
        if (entry.mods.mask == ShiftMask)
            reached = KeyboardMap::Shifted;
        else if (level3Mask != 0 && entry.mods.mask == level3Mask)
            reached = KeyboardMap::Level3;
        else if (level3Mask != 0 && entry.mods.mask == (ShiftMask | level3Mask))
            reached = KeyboardMap::ShiftedLevel3;
        if (reached >= 0 && (best < 0 || reached < best))
            best = reached;
    }
    return best;
}

// Shift, Lock and Control never select level 3.
constexpr unsigned Level3Candidates = Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

KeyboardMap ReadKeyboardMap(Display *display)
{
    KeyboardMap map;
    XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb)
        return map;
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    const ModifierMasks modifiers = ReadModifierMasks(display);
    map.minKeycode = xkb->min_key_code;
    map.maxKeycode = xkb->max_key_code;

    const auto symbol = [&](unsigned keycode, int level) -> KeySym {
        const int group = KeyGroup(xkb, keycode, state.group);
        if (level >= XkbKeyGroupWidth(xkb, keycode, group))
            return NoSymbol;
        return XkbKeySymEntry(xkb, keycode, level, group);
    };

    unsigned level3Mask = 0;
    for (unsigned keycode = map.minKeycode; keycode <= map.maxKeycode; ++keycode) {
        if (XkbKeyNumGroups(xkb, keycode) == 0)
            continue;
        const KeySym plain = symbol(keycode, 0);
        if (plain == XK_Shift_L && (modifiers[keycode] & ShiftMask) && map.shiftKeycode == 0)
            map.shiftKeycode = keycode;
        if (plain == XK_ISO_Level3_Shift && (modifiers[keycode] & Level3Candidates) && map.level3Keycode == 0) {
            map.level3Keycode = keycode;
            level3Mask = modifiers[keycode] & Level3Candidates;
        }
    }

    for (unsigned keycode = map.minKeycode; keycode <= map.maxKeycode; ++keycode) {
        if (XkbKeyNumGroups(xkb, keycode) == 0)
            continue;
        KeyboardMap::Key key;
        key.keycode = keycode;
        const int group = KeyGroup(xkb, keycode, state.group);
        const XkbKeyTypeRec &type = *XkbKeyKeyType(xkb, keycode, group);
        for (int level = 0; level < type.num_levels; ++level) {
            const KeySym keysym = symbol(keycode, level);
            const int reached = ReachableLevel(type, level, level3Mask);
            if (keysym != NoSymbol && reached >= 0 && key.levels[reached] == 0)
                key.levels[reached] = Keysym(keysym);
        }
        map.keys.push_back(key);
    }
    XkbFreeKeyboard(xkb, 0, True);
    return map;
}

} // namespace

XTestKeystrokeBackend::XTestKeystrokeBackend(std::chrono::milliseconds bindingLifetime)
    : m_bindingLifetime(bindingLifetime)
{
    m_clock.start();
    connect();
}

XTestKeystrokeBackend::~XTestKeystrokeBackend()
{
    if (!m_display)
        return;
    releaseBindings(std::chrono::milliseconds::zero());
    XSync(m_display, False);
    XCloseDisplay(m_display);
}

bool XTestKeystrokeBackend::available(QString *why)
{
    const bool usable = m_display || connect();
    if (!usable && why)
        *why = m_unavailableReason;
    return usable;
}

KeyboardMap XTestKeystrokeBackend::keyboardMap()
{
    return m_display ? ReadKeyboardMap(m_display) : KeyboardMap{};
}

bool XTestKeystrokeBackend::connect()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        m_unavailableReason = QStringLiteral("No X11 display (DISPLAY is not set).");
        return false;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        m_unavailableReason = QStringLiteral("The X11 display %1 cannot be opened.").arg(qEnvironmentVariable("DISPLAY"));
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        m_unavailableReason = QStringLiteral("The X11 display has no XTest extension.");
        XCloseDisplay(display);
        return false;
    }
    int opcode = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) {
        m_unavailableReason = QStringLiteral("The X11 display has no XKB extension.");
        XCloseDisplay(display);
        return false;
    }
    m_display = display;
    m_unavailableReason.clear();
    return true;
}

void XTestKeystrokeBackend::type(const QList<KeyStroke> &strokes)
{
    if (!m_display && !connect())
        return;
    releaseBindings(m_bindingLifetime);
    KeyboardMap map = ReadKeyboardMap(m_display);
    for (const KeyStroke &stroke : strokes) {
        const std::optional<Keysym> keysym =
            stroke.isCharacter() ? KeysymOfCharacter(stroke.character) : KeysymOfKey(stroke.key);
        if (!keysym)
            continue;
        std::optional<KeyToPress> press = FindKeyPress(map, *keysym);
        if (!press)
            press = bindSpareKey(map, *keysym);
        if (!press)
            continue;
        noteUse(press->keycode);
        pressAndRelease(map, stroke, *press);
    }
    XFlush(m_display);
}

std::optional<KeyToPress> XTestKeystrokeBackend::bindSpareKey(KeyboardMap &map, Keysym keysym)
{
    const std::optional<unsigned> keycode = SpareKeycode(map);
    if (!keycode)
        return std::nullopt;
    // Both levels, so a held Shift or Caps Lock still gives the character.
    KeySym symbols[2] = {KeySym(keysym), KeySym(keysym)};
    XChangeKeyboardMapping(m_display, int(*keycode), 2, symbols, 1);
    m_bindings.push_back({*keycode, keysym, m_clock.elapsed()});
    KeyboardMap::Key key;
    key.keycode = *keycode;
    key.levels[KeyboardMap::Plain] = keysym;
    map.keys.push_back(key);
    return KeyToPress{*keycode, false, false};
}

void XTestKeystrokeBackend::noteUse(unsigned keycode)
{
    for (Binding &binding : m_bindings) {
        if (binding.keycode == keycode)
            binding.lastUsed = m_clock.elapsed();
    }
}

// A new layout loaded meanwhile has replaced the binding; its key is not ours to clear.
bool XTestKeystrokeBackend::stillBound(const Binding &binding) const
{
    int perKeycode = 0;
    KeySym *symbols = XGetKeyboardMapping(m_display, KeyCode(binding.keycode), 1, &perKeycode);
    if (!symbols)
        return false;
    bool ours = perKeycode > 0 && symbols[0] == binding.keysym;
    for (int i = 1; ours && i < perKeycode; ++i)
        ours = symbols[i] == NoSymbol || symbols[i] == binding.keysym;
    XFree(symbols);
    return ours;
}

void XTestKeystrokeBackend::releaseBindings(std::chrono::milliseconds lifetime)
{
    const qint64 now = m_clock.elapsed();
    KeySym none[2] = {NoSymbol, NoSymbol};
    const auto expired = [&](const Binding &binding) { return now - binding.lastUsed >= lifetime.count(); };
    for (const Binding &binding : m_bindings) {
        if (expired(binding) && stillBound(binding))
            XChangeKeyboardMapping(m_display, int(binding.keycode), 2, none, 1);
    }
    std::erase_if(m_bindings, expired);
}

void XTestKeystrokeBackend::pressAndRelease(const KeyboardMap &map, const KeyStroke &stroke, const KeyToPress &press)
{
    std::vector<unsigned> held;
    const auto hold = [&](unsigned keycode) {
        if (keycode != 0 && std::find(held.cbegin(), held.cend(), keycode) == held.cend())
            held.push_back(keycode);
    };
    const auto keycodeOf = [&](Keysym keysym) -> unsigned {
        const std::optional<KeyToPress> found = FindKeyPress(map, keysym);
        return found && !found->shift && !found->level3 ? found->keycode : 0;
    };
    if (stroke.modifiers.testFlag(KeyModifier::Control))
        hold(keycodeOf(XK_Control_L));
    if (stroke.modifiers.testFlag(KeyModifier::Alt))
        hold(keycodeOf(XK_Alt_L));
    if (stroke.modifiers.testFlag(KeyModifier::Shift))
        hold(keycodeOf(XK_Shift_L));
    if (press.shift)
        hold(map.shiftKeycode);
    if (press.level3)
        hold(map.level3Keycode);

    for (unsigned keycode : held)
        XTestFakeKeyEvent(m_display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, press.keycode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, press.keycode, False, CurrentTime);
    for (auto it = held.crbegin(); it != held.crend(); ++it)
        XTestFakeKeyEvent(m_display, *it, False, CurrentTime);
}
