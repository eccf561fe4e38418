// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WaylandKeystrokeBackend.h"

#include "KeyLookup.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QFile>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Real modifier bits of every xkb keymap (Mod1 is Alt by convention).
constexpr uint32_t ShiftBit = 1u << 0;
constexpr uint32_t ControlBit = 1u << 2;
constexpr uint32_t AltBit = 1u << 3;

// Evdev codes are xkb keycodes less 8.
constexpr uint32_t EvdevOffset = 8;

// How long a full socket may keep the strokes back before the compositor counts as hung.
constexpr int FlushPatienceMs = 2000;

uint32_t ModifierBits(KeyModifiers modifiers)
{
    uint32_t bits = 0;
    if (modifiers.testFlag(KeyModifier::Shift))
        bits |= ShiftBit;
    if (modifiers.testFlag(KeyModifier::Control))
        bits |= ControlBit;
    if (modifiers.testFlag(KeyModifier::Alt))
        bits |= AltBit;
    return bits;
}

void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    static_cast<WaylandKeystrokeBackend *>(data)->globalAnnounced(registry, name, interface, version);
}

void OnGlobalRemoved(void *, wl_registry *, uint32_t)
{
}

void OnGlobalNoted(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        *static_cast<bool *>(data) = true;
}

const wl_registry_listener NotingListener = {OnGlobalNoted, OnGlobalRemoved};

QString UnreachableDisplay(const QString &display)
{
    const QString name = !display.isEmpty() ? display : qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    return QStringLiteral("The Wayland display %1 cannot be reached.").arg(name);
}

const QString NoVirtualKeyboards =
    QStringLiteral("The Wayland compositor offers no virtual keyboard (zwp_virtual_keyboard_manager_v1).");

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

// An anonymous file with the keymap and its closing NUL, as the compositor maps it.
int KeymapFile(const QByteArray &text)
{
    const int fd = memfd_create("tavo-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    const char *data = text.constData();
    size_t left = size_t(text.size()) + 1;
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            close(fd);
            return -1;
        }
        data += written;
        left -= size_t(written);
    }
    return fd;
}

} // namespace

WaylandKeystrokeBackend::WaylandKeystrokeBackend(QString display)
    : m_displayName(std::move(display))
{
    m_clock.start();
    connect();
}

WaylandKeystrokeBackend::~WaylandKeystrokeBackend()
{
    disconnect();
}

bool WaylandKeystrokeBackend::offered(const QString &display, QString *why)
{
    const QByteArray socket = QFile::encodeName(display);
    wl_display *connection = wl_display_connect(socket.isEmpty() ? nullptr : socket.constData());
    if (!connection) {
        if (why)
            *why = UnreachableDisplay(display);
        return false;
    }
    bool managerSeen = false;
    wl_registry *registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &NotingListener, &managerSeen);
    const bool answered = wl_display_roundtrip(connection) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    if (!managerSeen && why)
        *why = answered ? NoVirtualKeyboards : QStringLiteral("The Wayland compositor ended the connection.");
    return managerSeen;
}

bool WaylandKeystrokeBackend::available(QString *why)
{
    if (m_display && connectionLost())
        disconnect();
    const bool usable = m_display || connect();
    if (!usable && why)
        *why = m_unavailableReason;
    return usable;
}

void WaylandKeystrokeBackend::globalAnnounced(wl_registry *registry, uint32_t name, const char *interface,
                                              uint32_t version)
{
    Q_UNUSED(version)
    if (!m_seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        m_seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (!m_manager && std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        m_manager = static_cast<zwp_virtual_keyboard_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

bool WaylandKeystrokeBackend::connect()
{
    const QByteArray socket = QFile::encodeName(m_displayName);
    m_display = wl_display_connect(socket.isEmpty() ? nullptr : socket.constData());
    if (!m_display) {
        m_unavailableReason = UnreachableDisplay(m_displayName);
        return false;
    }
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &RegistryListener, this);
    if (wl_display_roundtrip(m_display) < 0) {
        fail(QStringLiteral("The Wayland compositor ended the connection."));
        return false;
    }
    if (!m_manager || !m_seat) {
        fail(NoVirtualKeyboards);
        return false;
    }
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_manager, m_seat);
    if (!uploadKeymap()) {
        fail(QStringLiteral("The Wayland compositor refused a virtual keyboard."));
        return false;
    }
    // The compositor may say something at any time; reading it keeps the socket clear.
    m_events = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    QObject::connect(m_events.get(), &QSocketNotifier::activated, m_events.get(), [this] { readEvents(); });
    m_unavailableReason.clear();
    return true;
}

void WaylandKeystrokeBackend::disconnect()
{
    m_events.reset();
    if (m_keyboard)
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    if (m_manager)
        zwp_virtual_keyboard_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display) {
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
    m_keyboard = nullptr;
    m_manager = nullptr;
    m_seat = nullptr;
    m_registry = nullptr;
    m_display = nullptr;
    // A new connection starts with a new keyboard, which needs the keymap anew.
    m_keymap = VirtualKeyboardKeymap();
}

void WaylandKeystrokeBackend::fail(const QString &reason)
{
    m_unavailableReason = reason;
    disconnect();
}

bool WaylandKeystrokeBackend::uploadKeymap()
{
    const QByteArray text = m_keymap.text();
    const int fd = KeymapFile(text);
    if (fd < 0)
        return false;
    zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(text.size() + 1));
    close(fd); // the request carries a duplicate
    return wl_display_roundtrip(m_display) >= 0;
}

void WaylandKeystrokeBackend::type(const QList<KeyStroke> &strokes)
{
    if (!available(nullptr))
        return;
    std::vector<Keysym> keysyms;
    for (const KeyStroke &stroke : strokes) {
        const std::optional<Keysym> keysym =
            stroke.isCharacter() ? KeysymOfCharacter(stroke.character) : KeysymOfKey(stroke.key);
        if (keysym && *keysym != 0)
            keysyms.push_back(*keysym);
    }
    // The compositor may give its keyboards the user's layout at any time
    // (sway does when its input settings change), so the keymap goes anew
    // with every typing.
    m_keymap.include(keysyms);
    if (!uploadKeymap()) {
        fail(QStringLiteral("The Wayland compositor ended the connection."));
        return;
    }
    for (const KeyStroke &stroke : strokes) {
        const std::optional<Keysym> keysym =
            stroke.isCharacter() ? KeysymOfCharacter(stroke.character) : KeysymOfKey(stroke.key);
        const std::optional<unsigned> keycode = keysym ? m_keymap.keycode(*keysym) : std::nullopt;
        if (!keycode)
            continue;
        const uint32_t modifiers = ModifierBits(stroke.modifiers);
        if (modifiers != 0)
            zwp_virtual_keyboard_v1_modifiers(m_keyboard, modifiers, 0, 0, 0);
        const uint32_t time = now();
        zwp_virtual_keyboard_v1_key(m_keyboard, time, *keycode - EvdevOffset, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(m_keyboard, time, *keycode - EvdevOffset, WL_KEYBOARD_KEY_STATE_RELEASED);
        if (modifiers != 0)
            zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, 0);
    }
    if (!flush())
        fail(QStringLiteral("The Wayland compositor ended the connection."));
}

bool WaylandKeystrokeBackend::flush()
{
    while (wl_display_flush(m_display) < 0) {
        if (errno != EAGAIN)
            return false;
        pollfd out{wl_display_get_fd(m_display), POLLOUT, 0};
        if (poll(&out, 1, FlushPatienceMs) <= 0)
            return false;
    }
    return true;
}

bool WaylandKeystrokeBackend::connectionLost()
{
    return wl_display_dispatch_pending(m_display) < 0 || wl_display_get_error(m_display) != 0;
}

// The next use finds a lost connection and lets it go; the notifier must not
// go while it tells.
void WaylandKeystrokeBackend::readEvents()
{
    if (wl_display_dispatch(m_display) < 0)
        m_events->setEnabled(false);
}

uint32_t WaylandKeystrokeBackend::now() const
{
    return uint32_t(m_clock.elapsed());
}
