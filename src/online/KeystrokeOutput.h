// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SendKeys.h"

#include <QList>
#include <QString>

struct AppContext;

// Types key strokes into the application that has the keyboard focus.
class KeystrokeBackend
{
public:
    virtual ~KeystrokeBackend() = default;
    // True when strokes can be typed; otherwise why (if given) says what is missing.
    virtual bool available(QString *why) = 0;
    // Called when keystroke mode is switched on: a back-end that needs the
    // desktop's permission asks for it here (and may wait for the user),
    // never in available(). Otherwise the same as available().
    virtual bool start(QString *why);
    // Types the strokes in order, not waiting for the target to process them.
    virtual void type(const QList<KeyStroke> &strokes) = 0;
};

// The strokes SendValueAsKeys types for a value text: without "A"/"R" (any
// case) unless SendKeyAR, without "mm"/"inch" (any case) unless SendKeyUnit,
// spaces trimmed at both ends, every remaining character literally (a "+"
// is the character "+", never Shift), then Enter if SendKeyEnter, then Tab
// if SendKeyTab.
QList<KeyStroke> ValueKeystrokes(const AppContext &ctx, const QString &valueText);

// The value-typing side of the keystroke mode. The window decides whether
// the mode is on and sets its ListSaved when a value was typed.
class KeystrokeOutput
{
public:
    // backend may be null: then nothing can be typed.
    KeystrokeOutput(const AppContext &ctx, KeystrokeBackend *backend);

    // Types ValueKeystrokes(value). True when the strokes went to the backend;
    // false when no backend is usable - that is reported once by a message
    // box, later values are dropped silently.
    bool SendValueAsKeys(const QString &value);

    // Called when the keystroke mode is switched on: true when strokes can be
    // typed; otherwise shows the message right away (each time) and returns
    // false, so the window can keep listing the values instead.
    bool KeystrokeModeSwitchedOn();

    // Language text of the message shown when no backend is usable.
    static constexpr int UnavailableTextIndex = 682;

private:
    bool usable(QString *why) const;
    void reportUnavailable(const QString &why);

    const AppContext &m_ctx;
    KeystrokeBackend *m_backend;
    bool m_unavailableReported = false;
};
