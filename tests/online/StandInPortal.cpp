// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StandInPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMutexLocker>

namespace {

const QString ConnectionName = QStringLiteral("stand-in portal");
const QString DesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");

QString SenderPart(const QDBusMessage &message)
{
    QString sender = message.service();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QVariantMap Options(const QDBusMessage &message, int index)
{
    const QList<QVariant> arguments = message.arguments();
    if (index >= arguments.size())
        return {};
    return qdbus_cast<QVariantMap>(arguments.at(index));
}

QString RequestPath(const QDBusMessage &message, const QVariantMap &options)
{
    return DesktopPath + QStringLiteral("/request/") + SenderPart(message) + QLatin1Char('/')
        + options.value(QStringLiteral("handle_token")).toString();
}

} // namespace

StandInPortal::StandInPortal(const QString &address)
    : m_bus(QDBusConnection::connectToBus(address, ConnectionName))
{
    m_serving = m_bus.isConnected() && m_bus.registerVirtualObject(DesktopPath, this, QDBusConnection::SubPath)
        && m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    m_thread.start();
    moveToThread(&m_thread);
}

StandInPortal::~StandInPortal()
{
    m_bus.unregisterObject(DesktopPath);
    QDBusConnection::disconnectFromBus(ConnectionName);
    m_thread.quit();
    m_thread.wait();
}

void StandInPortal::reset()
{
    reset(Script());
}

void StandInPortal::reset(const Script &script)
{
    QMutexLocker lock(&m_mutex);
    m_script = script;
    m_calls.clear();
    m_keysyms.clear();
}

QStringList StandInPortal::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QList<QPair<int, uint>> StandInPortal::keysyms() const
{
    QMutexLocker lock(&m_mutex);
    return m_keysyms;
}

QString StandInPortal::typedText() const
{
    QString text;
    for (const auto &[keysym, state] : keysyms()) {
        if (state != 1)
            continue;
        if (keysym == 0xff0d) {
            text += QLatin1Char('\n');
        } else if (keysym == 0xff09) {
            text += QLatin1Char('\t');
        } else if (keysym >= 0x20 && keysym <= 0xff) {
            text += QChar(keysym);
        } else if (keysym >= 0x01000100) {
            const char32_t character = char32_t(keysym - 0x01000000);
            text += QString::fromUcs4(&character, 1);
        } else {
            text += QStringLiteral("<%1>").arg(keysym, 0, 16);
        }
    }
    return text;
}

void StandInPortal::endSession()
{
    QString session;
    {
        QMutexLocker lock(&m_mutex);
        session.swap(m_session);
    }
    if (session.isEmpty())
        return;
    QDBusMessage closed =
        QDBusMessage::createSignal(session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
    closed << QVariantMap();
    m_bus.send(closed);
}

void StandInPortal::answer(const QDBusMessage &message, const QDBusConnection &connection, const QString &request,
                           uint response, const QVariantMap &results)
{
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage signal =
        QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << response << results;
    connection.send(signal);
}

bool StandInPortal::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    QMutexLocker lock(&m_mutex);
    const QString interface = message.interface();
    const QString method = message.member();
    const QList<QVariant> arguments = message.arguments();
    if (interface == QLatin1String("org.freedesktop.DBus.Properties") && method == QLatin1String("Get")) {
        const QString name = arguments.value(1).toString();
        m_calls << QStringLiteral("Get ") + name;
        const uint value = name == QLatin1String("version") ? m_script.version : m_script.deviceTypes;
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
    } else if (interface == QLatin1String("org.freedesktop.portal.Request") && method == QLatin1String("Close")) {
        m_calls << QStringLiteral("Request.Close");
        connection.send(message.createReply());
    } else if (interface == QLatin1String("org.freedesktop.portal.Session") && method == QLatin1String("Close")) {
        m_calls << QStringLiteral("Close");
        m_session.clear();
        connection.send(message.createReply());
    } else if (method == QLatin1String("CreateSession")) {
        const QVariantMap options = Options(message, 0);
        m_calls << QStringLiteral("CreateSession");
        m_session = DesktopPath + QStringLiteral("/session/") + SenderPart(message) + QLatin1Char('/')
            + options.value(QStringLiteral("session_handle_token")).toString();
        answer(message, connection, RequestPath(message, options), 0, {{QStringLiteral("session_handle"), m_session}});
    } else if (method == QLatin1String("SelectDevices")) {
        const QVariantMap options = Options(message, 1);
        QString call = QStringLiteral("SelectDevices types=%1").arg(options.value(QStringLiteral("types")).toUInt());
        if (options.contains(QStringLiteral("persist_mode")))
            call += QStringLiteral(" persist_mode=%1").arg(options.value(QStringLiteral("persist_mode")).toUInt());
        if (options.contains(QStringLiteral("restore_token")))
            call += QStringLiteral(" restore_token=") + options.value(QStringLiteral("restore_token")).toString();
        m_calls << call;
        m_keepAsked = options.value(QStringLiteral("persist_mode")).toUInt() != 0;
        answer(message, connection, RequestPath(message, options), 0, {});
    } else if (method == QLatin1String("Start")) {
        const QVariantMap options = Options(message, 2);
        m_calls << QStringLiteral("Start");
        QVariantMap results;
        if (m_script.startAnswer == 0) {
            results.insert(QStringLiteral("devices"), 1u);
            if (m_keepAsked && !m_script.tokenToGive.isEmpty())
                results.insert(QStringLiteral("restore_token"), m_script.tokenToGive);
        }
        if (m_script.answerStart)
            answer(message, connection, RequestPath(message, options), m_script.startAnswer, results);
        else
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(RequestPath(message, options)))));
    } else if (method == QLatin1String("NotifyKeyboardKeysym")) {
        m_keysyms.append({arguments.value(2).toInt(), arguments.value(3).toUInt()});
        connection.send(message.createReply());
    } else {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, method));
    }
    return true;
}

QString StandInPortal::introspect(const QString &) const
{
    return QString();
}
