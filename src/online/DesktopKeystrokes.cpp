// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesktopKeystrokes.h"

#include "AppContext.h"
#include "Trace.h"

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include "PortalKeystrokeBackend.h"
#include "WaylandKeystrokeBackend.h"
#include "XTestKeystrokeBackend.h"
#endif

namespace {

// Types nothing; tells why whenever asked.
class NoKeystrokeBackend final : public KeystrokeBackend
{
public:
    explicit NoKeystrokeBackend(QString reason)
        : m_reason(std::move(reason))
    {
    }
    bool available(QString *why) override
    {
        if (why)
            *why = m_reason;
        return false;
    }
    void type(const QList<KeyStroke> &) override {}

private:
    QString m_reason;
};

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)

std::unique_ptr<KeystrokeBackend> PortalBackend(AppContext &ctx)
{
    PortalKeystrokeBackend::Texts texts{ctx.Text(KeystrokeTexts::Refused), ctx.Text(KeystrokeTexts::Withdrawn),
                                        ctx.Text(KeystrokeTexts::NoAnswer)};
    return std::make_unique<PortalKeystrokeBackend>(QDBusConnection::sessionBus(), texts, ctx.KeystrokeRestoreToken,
                                                    [&ctx](const QString &token) {
                                                        ctx.KeystrokeRestoreToken = token;
                                                        Trace(ctx, QStringLiteral("Tastaturausgabe: Erlaubnis des Desktops für spätere Starts erhalten"));
                                                    });
}

// A back-end of kind when the desktop offers it; else none, and why.
std::unique_ptr<KeystrokeBackend> OfferedBackend(AppContext &ctx, const DesktopSession &session,
                                                 KeystrokeBackendKind kind, QString *why)
{
    switch (kind) {
    case KeystrokeBackendKind::X11: {
        auto backend = std::make_unique<XTestKeystrokeBackend>();
        return backend->available(why) ? std::move(backend) : nullptr;
    }
    case KeystrokeBackendKind::VirtualKeyboard: {
        auto backend = std::make_unique<WaylandKeystrokeBackend>(session.waylandDisplay);
        return backend->available(why) ? std::move(backend) : nullptr;
    }
    case KeystrokeBackendKind::Portal:
        // Asking for the permission waits for the switch-on.
        if (!PortalKeystrokeBackend::offered(QDBusConnection::sessionBus(), why))
            return nullptr;
        return PortalBackend(ctx);
    case KeystrokeBackendKind::None:
        break;
    }
    return nullptr;
}

bool Offered(const DesktopSession &session, KeystrokeBackendKind kind)
{
    switch (kind) {
    case KeystrokeBackendKind::X11:
        return XTestKeystrokeBackend().available(nullptr);
    case KeystrokeBackendKind::VirtualKeyboard:
        return WaylandKeystrokeBackend::offered(session.waylandDisplay, nullptr);
    case KeystrokeBackendKind::Portal:
        return PortalKeystrokeBackend::offered(QDBusConnection::sessionBus(), nullptr);
    case KeystrokeBackendKind::None:
        break;
    }
    return false;
}

#else

std::unique_ptr<KeystrokeBackend> OfferedBackend(AppContext &, const DesktopSession &, KeystrokeBackendKind, QString *)
{
    return nullptr;
}

bool Offered(const DesktopSession &, KeystrokeBackendKind)
{
    return false;
}

#endif

QString SessionTraceText(const DesktopSession &session)
{
    const char *type = session.type == DesktopSession::Type::Wayland ? "Wayland"
        : session.type == DesktopSession::Type::X11                  ? "X11"
                                                                     : "unbekannt";
    return QStringLiteral("Sitzung %1, Desktop '%2'").arg(QLatin1String(type), session.desktop);
}

} // namespace

std::unique_ptr<KeystrokeBackend> CreateDesktopKeystrokeBackend(AppContext &ctx, const QProcessEnvironment &env)
{
    const DesktopSession session = DesktopSession::FromEnvironment(env);
    std::unique_ptr<KeystrokeBackend> chosen;
    const KeystrokeBackendKind kind = ChooseKeystrokeBackend(session, [&](KeystrokeBackendKind candidate) {
        QString why;
        chosen = OfferedBackend(ctx, session, candidate, &why);
        if (!chosen)
            Trace(ctx, QStringLiteral("Tastaturausgabe: %1 nicht möglich: %2")
                           .arg(KeystrokeBackendTraceName(candidate), why));
        return chosen != nullptr;
    });
    Trace(ctx, QStringLiteral("Tastaturausgabe über: %1 (%2)")
                   .arg(KeystrokeBackendTraceName(kind), SessionTraceText(session)));
    if (!chosen)
        return std::make_unique<NoKeystrokeBackend>(NoKeystrokeBackendText(ctx, session));
    return chosen;
}

KeystrokeBackendKind DesktopKeystrokeBackendKind(const QProcessEnvironment &env)
{
    const DesktopSession session = DesktopSession::FromEnvironment(env);
    return ChooseKeystrokeBackend(session, [&](KeystrokeBackendKind candidate) { return Offered(session, candidate); });
}
