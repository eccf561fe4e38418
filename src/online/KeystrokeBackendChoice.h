// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

struct AppContext;

// The ways keystrokes reach other applications.
enum class KeystrokeBackendKind { None, X11, VirtualKeyboard, Portal };

// What the session's environment tells of the desktop the user works on.
// How the program's own windows are shown (X11 client under XWayland, native
// Wayland, offscreen) plays no part: the keystrokes are for the others.
struct DesktopSession
{
    enum class Type { Unknown, X11, Wayland };

    Type type = Type::Unknown;
    // XDG_CURRENT_DESKTOP ("GNOME", "KDE", "sway", "ubuntu:GNOME"); may be empty.
    QString desktop;
    // WAYLAND_DISPLAY; empty: the compositor's usual socket.
    QString waylandDisplay;

    static DesktopSession FromEnvironment(const QProcessEnvironment &env);
};

// The back-ends worth trying on session, in the order to try them.
QList<KeystrokeBackendKind> KeystrokeBackendCandidates(const DesktopSession &session);

// The first candidate that offered says the desktop offers; None when none does.
KeystrokeBackendKind ChooseKeystrokeBackend(const DesktopSession &session,
                                            const std::function<bool(KeystrokeBackendKind)> &offered);

// The back-end as the options dialog names it.
QString KeystrokeBackendName(const AppContext &ctx, KeystrokeBackendKind kind);

// The back-end as the trace names it.
QString KeystrokeBackendTraceName(KeystrokeBackendKind kind);

// Why nothing types on session and what would make it work.
QString NoKeystrokeBackendText(const AppContext &ctx, const DesktopSession &session);

// Language texts of the keystroke back-ends.
namespace KeystrokeTexts {
inline constexpr int TypedThrough = 940;
inline constexpr int X11 = 941;
inline constexpr int VirtualKeyboard = 942;
inline constexpr int Portal = 943;
inline constexpr int None = 944;
inline constexpr int Refused = 945;
inline constexpr int Withdrawn = 946;
inline constexpr int NoAnswer = 947;
inline constexpr int NothingFits = 948;
inline constexpr int UnknownDesktop = 949;
}
