// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortalKeystrokeBackend.h"

#include "KeyLookup.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString DesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString RemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// Device types and persist modes of the remote-desktop interface.
constexpr uint KeyboardDevice = 1;
constexpr uint PersistUntilRevoked = 2;
// The interface version that keeps permissions (restore tokens).
constexpr uint KeepingVersion = 2;
// Answers of a request.
constexpr uint Granted = 0;
constexpr uint Cancelled = 1;
constexpr uint OtherEnd = 2;

// Modifier keysyms (X11/keysymdef.h).
constexpr quint32 ShiftKeysym = 0xffe1;
constexpr quint32 ControlKeysym = 0xffe3;
constexpr quint32 AltKeysym = 0xffe9;

constexpr int PropertyPatienceMs = 5000;

std::optional<uint> RemoteDesktopProperty(const QDBusConnection &bus, const QString &name, QString *error)
{
    QDBusMessage get = QDBusMessage::createMethodCall(Service, DesktopPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << RemoteDesktop << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, PropertyPatienceMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (error)
            *error = reply.errorMessage();
        return std::nullopt;
    }
    bool ok = false;
    const uint value = reply.arguments().first().value<QDBusVariant>().variant().toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString UnavailablePortal(const QString &detail)
{
    QString text = QStringLiteral("The desktop has no remote-desktop portal");
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text + QLatin1Char('.');
}

} // namespace

PortalKeystrokeBackend::PortalKeystrokeBackend(QDBusConnection bus, Texts texts, QString restoreToken,
                                               KeepToken keepToken, std::chrono::milliseconds userPatience,
                                               std::chrono::milliseconds setupPatience)
    : m_bus(std::move(bus))
    , m_texts(std::move(texts))
    , m_restoreToken(std::move(restoreToken))
    , m_keepToken(std::move(keepToken))
    , m_userPatience(userPatience)
    , m_setupPatience(setupPatience)
{
}

PortalKeystrokeBackend::~PortalKeystrokeBackend()
{
    endSession();
}

bool PortalKeystrokeBackend::offered(const QDBusConnection &bus, QString *why)
{
    if (!bus.isConnected()) {
        if (why)
            *why = UnavailablePortal(QStringLiteral("no session bus"));
        return false;
    }
    QString error;
    const std::optional<uint> types = RemoteDesktopProperty(bus, QStringLiteral("AvailableDeviceTypes"), &error);
    if (!types) {
        if (why)
            *why = UnavailablePortal(error);
        return false;
    }
    if (!(*types & KeyboardDevice)) {
        if (why)
            *why = QStringLiteral("The desktop's remote-desktop portal offers no keyboard.");
        return false;
    }
    return true;
}

bool PortalKeystrokeBackend::start(QString *why)
{
    QPointer<PortalKeystrokeBackend> self(this);
    // A second switch-on while the desktop asks waits for the same answer.
    while (m_state == State::Starting) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        if (!self)
            return false;
    }
    if (m_state == State::Started)
        return true;
    m_state = State::Starting;
    const bool started = startSession(why);
    if (!self)
        return false;
    m_state = started ? State::Started : State::Ended;
    if (!started) {
        m_reason = why ? *why : QString();
        endSession();
    }
    return started;
}

bool PortalKeystrokeBackend::available(QString *why)
{
    if (m_state == State::Started)
        return true;
    if (why)
        *why = m_reason;
    return false;
}

bool PortalKeystrokeBackend::startSession(QString *why)
{
    QString unavailable;
    if (!offered(m_bus, &unavailable)) {
        if (why)
            *why = unavailable;
        return false;
    }
    const uint version = RemoteDesktopProperty(m_bus, QStringLiteral("version"), nullptr).value_or(1);

    const QString sessionToken = nextToken();
    std::optional<Answer> answer = request(QStringLiteral("CreateSession"), {},
                                           {{QStringLiteral("session_handle_token"), sessionToken}}, m_setupPatience);
    if (!answer || answer->response != Granted) {
        if (why)
            *why = answer ? UnavailablePortal(QStringLiteral("no session")) : m_texts.noAnswer;
        return false;
    }
    m_session = answer->results.value(QStringLiteral("session_handle")).toString();
    if (m_session.isEmpty()) {
        if (why)
            *why = UnavailablePortal(QStringLiteral("no session"));
        return false;
    }
    m_bus.connect(Service, m_session, SessionInterface, QStringLiteral("Closed"), this,
                  SLOT(sessionClosed(QVariantMap)));

    QVariantMap devices{{QStringLiteral("types"), KeyboardDevice}};
    if (version >= KeepingVersion) {
        devices.insert(QStringLiteral("persist_mode"), PersistUntilRevoked);
        if (!m_restoreToken.isEmpty())
            devices.insert(QStringLiteral("restore_token"), m_restoreToken);
    }
    answer = request(QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(m_session))}, devices,
                     m_setupPatience);
    if (!answer || answer->response != Granted) {
        if (why)
            *why = !answer ? m_texts.noAnswer : answer->response == Cancelled ? m_texts.refused
                                                                               : UnavailablePortal(QString());
        return false;
    }

    // Here the desktop asks the user, unless a kept permission answers for them.
    answer = request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(m_session)), QString()}, {},
                     m_userPatience);
    if (!answer || answer->response != Granted) {
        if (why)
            *why = answer ? m_texts.refused : m_texts.noAnswer;
        return false;
    }
    if (!(answer->results.value(QStringLiteral("devices")).toUInt() & KeyboardDevice)) {
        if (why)
            *why = m_texts.refused;
        return false;
    }
    const QString token = answer->results.value(QStringLiteral("restore_token")).toString();
    if (!token.isEmpty() && token != m_restoreToken) {
        m_restoreToken = token;
        if (m_keepToken)
            m_keepToken(token);
    }
    return true;
}

QString PortalKeystrokeBackend::nextToken()
{
    return QStringLiteral("tavo%1").arg(++m_tokens);
}

// The path the portal gives a request with this token, known before the call
// so the answer cannot come before anyone listens.
QString PortalKeystrokeBackend::requestPath(const QString &token) const
{
    QString sender = m_bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return DesktopPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalKeystrokeBackend::watchRequest(const QString &path)
{
    if (!m_watchedRequest.isEmpty())
        m_bus.disconnect(Service, m_watchedRequest, RequestInterface, QStringLiteral("Response"), this,
                         SLOT(requestAnswered(uint, QVariantMap)));
    m_watchedRequest = path;
    if (!path.isEmpty())
        m_bus.connect(Service, path, RequestInterface, QStringLiteral("Response"), this,
                      SLOT(requestAnswered(uint, QVariantMap)));
}

std::optional<PortalKeystrokeBackend::Answer> PortalKeystrokeBackend::request(const QString &method,
                                                                                QList<QVariant> arguments,
                                                                                QVariantMap options,
                                                                                std::chrono::milliseconds patience)
{
    const QString token = nextToken();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    m_answer = Answer();
    watchRequest(requestPath(token));

    QDBusMessage call = QDBusMessage::createMethodCall(Service, DesktopPath, RemoteDesktop, method);
    call.setArguments(arguments);
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, int(m_setupPatience.count())));
    QEventLoop loop;
    bool replied = false;
    bool failed = false;
    bool outOfPatience = false;
    connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        replied = true;
        const QDBusMessage reply = watcher.reply();
        failed = reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty();
        // An older portal may choose another path than the one foreseen.
        const QString handle = failed ? QString() : reply.arguments().first().value<QDBusObjectPath>().path();
        if (!failed && handle != m_watchedRequest)
            watchRequest(handle);
        loop.quit();
    });
    QTimer patienceTimer;
    patienceTimer.setSingleShot(true);
    connect(&patienceTimer, &QTimer::timeout, &loop, [&] {
        outOfPatience = true;
        loop.quit();
    });
    patienceTimer.start(patience);

    QPointer<PortalKeystrokeBackend> self(this);
    m_answerLoop = &loop;
    while (!failed && !outOfPatience && !(replied && m_answer.arrived)) {
        loop.exec();
        if (!self)
            return std::nullopt;
    }
    m_answerLoop = nullptr;
    const QString requestObject = m_watchedRequest;
    watchRequest(QString());
    if (failed)
        return Answer{true, OtherEnd, {}};
    if (outOfPatience) {
        // Nobody waits for it any more: the desktop may take its question
        // back (the foreseen path, when even the call's reply is still out).
        if (!requestObject.isEmpty())
            m_bus.asyncCall(QDBusMessage::createMethodCall(Service, requestObject, RequestInterface,
                                                           QStringLiteral("Close")));
        return std::nullopt;
    }
    return m_answer;
}

void PortalKeystrokeBackend::requestAnswered(uint response, const QVariantMap &results)
{
    m_answer = Answer{true, response, results};
    if (m_answerLoop)
        m_answerLoop->quit();
}

void PortalKeystrokeBackend::sessionClosed(const QVariantMap &details)
{
    Q_UNUSED(details)
    m_session.clear();
    if (m_state == State::Started) {
        m_state = State::Ended;
        m_reason = m_texts.withdrawn;
    }
}

void PortalKeystrokeBackend::endSession()
{
    if (m_session.isEmpty())
        return;
    m_bus.disconnect(Service, m_session, SessionInterface, QStringLiteral("Closed"), this,
                     SLOT(sessionClosed(QVariantMap)));
    m_bus.call(QDBusMessage::createMethodCall(Service, m_session, SessionInterface, QStringLiteral("Close")),
               QDBus::NoBlock);
    m_session.clear();
}

void PortalKeystrokeBackend::type(const QList<KeyStroke> &strokes)
{
    if (m_state != State::Started)
        return;
    for (const KeyStroke &stroke : strokes) {
        const std::optional<Keysym> keysym =
            stroke.isCharacter() ? KeysymOfCharacter(stroke.character) : KeysymOfKey(stroke.key);
        if (!keysym || *keysym == 0)
            continue;
        std::vector<quint32> held;
        if (stroke.modifiers.testFlag(KeyModifier::Control))
            held.push_back(ControlKeysym);
        if (stroke.modifiers.testFlag(KeyModifier::Alt))
            held.push_back(AltKeysym);
        if (stroke.modifiers.testFlag(KeyModifier::Shift))
            held.push_back(ShiftKeysym);
        for (quint32 modifier : held)
            sendKeysym(modifier, true);
        sendKeysym(*keysym, true);
        sendKeysym(*keysym, false);
        for (auto it = held.crbegin(); it != held.crend(); ++it)
            sendKeysym(*it, false);
    }
}

// Not waited for: the bus keeps the order, and a session the desktop ends
// says so by its Closed signal.
void PortalKeystrokeBackend::sendKeysym(quint32 keysym, bool pressed)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, DesktopPath, RemoteDesktop, QStringLiteral("NotifyKeyboardKeysym"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << int(keysym) << uint(pressed ? 1 : 0);
    m_bus.call(call, QDBus::NoBlock);
}
