// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KeyLookup.h"
#include "KeystrokeOutput.h"

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <vector>

struct _XDisplay;

// Types strokes on an X11 desktop through the XTest extension, with the keys
// of the keyboard layout that is active at that moment. It keeps a display
// connection of its own, so it needs no toolkit.
class XTestKeystrokeBackend final : public KeystrokeBackend
{
public:
    // A character no key gives is typed with a spare key bound to it. The
    // target reads the binding only when it handles the key, later, so the
    // key is given back by a typing at least bindingLifetime after its last
    // use, or when the backend goes.
    explicit XTestKeystrokeBackend(std::chrono::milliseconds bindingLifetime = std::chrono::seconds(1));
    ~XTestKeystrokeBackend() override;
    Q_DISABLE_COPY_MOVE(XTestKeystrokeBackend)

    bool available(QString *why) override;
    void type(const QList<KeyStroke> &strokes) override;

    // The active layout as the server has it now; empty without a display.
    KeyboardMap keyboardMap();

private:
    struct Binding
    {
        unsigned keycode;
        Keysym keysym;
        qint64 lastUsed; // ms of m_clock
    };

    bool connect();
    std::optional<KeyToPress> bindSpareKey(KeyboardMap &map, Keysym keysym);
    void noteUse(unsigned keycode);
    bool stillBound(const Binding &binding) const;
    // Gives back the spare keys unused for at least lifetime.
    void releaseBindings(std::chrono::milliseconds lifetime);
    void pressAndRelease(const KeyboardMap &map, const KeyStroke &stroke, const KeyToPress &press);

    _XDisplay *m_display = nullptr;
    QString m_unavailableReason;
    // Spare keycodes bound to characters no key gives.
    std::vector<Binding> m_bindings;
    std::chrono::milliseconds m_bindingLifetime;
    QElapsedTimer m_clock;
};
