// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeystrokeBackendChoice.h"

#include "AppContext.h"

namespace {

QString SessionTypeName(const AppContext &ctx, DesktopSession::Type type)
{
    switch (type) {
    case DesktopSession::Type::X11:
        return QStringLiteral("X11");
    case DesktopSession::Type::Wayland:
        return QStringLiteral("Wayland");
    case DesktopSession::Type::Unknown:
        break;
    }
    return ctx.Text(KeystrokeTexts::UnknownDesktop);
}

} // namespace

DesktopSession DesktopSession::FromEnvironment(const QProcessEnvironment &env)
{
    DesktopSession session;
    const QString type = env.value(QStringLiteral("XDG_SESSION_TYPE")).trimmed().toLower();
    if (type == QLatin1String("wayland"))
        session.type = Type::Wayland;
    else if (type == QLatin1String("x11"))
        session.type = Type::X11;
    // A session started from a console (startx) or none at all says "tty" or
    // nothing: the displays that are there tell then.
    else if (!env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        session.type = Type::Wayland;
    else if (!env.value(QStringLiteral("DISPLAY")).isEmpty())
        session.type = Type::X11;
    session.waylandDisplay = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    session.desktop = env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).trimmed();
    if (session.desktop.isEmpty())
        session.desktop = env.value(QStringLiteral("XDG_SESSION_DESKTOP")).trimmed();
    return session;
}

QList<KeystrokeBackendKind> KeystrokeBackendCandidates(const DesktopSession &session)
{
    switch (session.type) {
    case DesktopSession::Type::X11:
        return {KeystrokeBackendKind::X11};
    case DesktopSession::Type::Wayland:
        // XTest would reach only the applications under XWayland.
        return {KeystrokeBackendKind::VirtualKeyboard, KeystrokeBackendKind::Portal};
    case DesktopSession::Type::Unknown:
        break;
    }
    return {};
}

KeystrokeBackendKind ChooseKeystrokeBackend(const DesktopSession &session,
                                            const std::function<bool(KeystrokeBackendKind)> &offered)
{
    for (KeystrokeBackendKind kind : KeystrokeBackendCandidates(session)) {
        if (offered(kind))
            return kind;
    }
    return KeystrokeBackendKind::None;
}

QString KeystrokeBackendName(const AppContext &ctx, KeystrokeBackendKind kind)
{
    switch (kind) {
    case KeystrokeBackendKind::X11:
        return ctx.Text(KeystrokeTexts::X11);
    case KeystrokeBackendKind::VirtualKeyboard:
        return ctx.Text(KeystrokeTexts::VirtualKeyboard);
    case KeystrokeBackendKind::Portal:
        return ctx.Text(KeystrokeTexts::Portal);
    case KeystrokeBackendKind::None:
        break;
    }
    return ctx.Text(KeystrokeTexts::None);
}

QString KeystrokeBackendTraceName(KeystrokeBackendKind kind)
{
    switch (kind) {
    case KeystrokeBackendKind::X11:
        return QStringLiteral("X11 (XTest)");
    case KeystrokeBackendKind::VirtualKeyboard:
        return QStringLiteral("virtuelle Tastatur des Wayland-Compositors");
    case KeystrokeBackendKind::Portal:
        return QStringLiteral("Remote-Desktop-Portal");
    case KeystrokeBackendKind::None:
        break;
    }
    return QStringLiteral("keiner");
}

QString NoKeystrokeBackendText(const AppContext &ctx, const DesktopSession &session)
{
    QString desktop = session.desktop;
    desktop.replace(QLatin1Char(':'), QStringLiteral(", "));
    if (desktop.isEmpty())
        desktop = ctx.Text(KeystrokeTexts::UnknownDesktop);
    return ctx.Text(KeystrokeTexts::NothingFits).arg(desktop, SessionTypeName(ctx, session.type));
}
