// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KeystrokeOutput.h"
#include "VirtualKeyboardKeymap.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// Types strokes through a virtual keyboard of the Wayland compositor (the
// zwp_virtual_keyboard_manager_v1 protocol of sway and its kin). The keyboard
// brings its own keymap, so what the user's layout gives does not matter. It
// keeps a connection of its own to the compositor, whatever platform the
// program's windows use.
class WaylandKeystrokeBackend final : public KeystrokeBackend
{
public:
    // display: the compositor's socket (a name in XDG_RUNTIME_DIR or a path);
    // empty: the one WAYLAND_DISPLAY names.
    explicit WaylandKeystrokeBackend(QString display = QString());
    ~WaylandKeystrokeBackend() override;
    Q_DISABLE_COPY_MOVE(WaylandKeystrokeBackend)

    bool available(QString *why) override;
    void type(const QList<KeyStroke> &strokes) override;

    // True when the compositor at display offers virtual keyboards; asks
    // without making one, so no keyboard comes and goes on the seat.
    static bool offered(const QString &display, QString *why);

    // For the registry listener.
    void globalAnnounced(wl_registry *registry, uint32_t name, const char *interface, uint32_t version);

private:
    bool connect();
    void disconnect();
    // Sends the keymap and waits until the compositor has it, so the first
    // key is read with it.
    bool uploadKeymap();
    bool flush();
    bool connectionLost();
    void readEvents();
    void fail(const QString &reason);
    uint32_t now() const;

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1 *m_manager = nullptr;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    std::unique_ptr<QSocketNotifier> m_events;
    VirtualKeyboardKeymap m_keymap;
    QString m_displayName;
    QString m_unavailableReason;
    QElapsedTimer m_clock;
};
