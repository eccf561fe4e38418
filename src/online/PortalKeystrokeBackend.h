// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KeystrokeOutput.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

// Types strokes through the remote-desktop portal of the desktop (GNOME,
// KDE Plasma) over D-Bus: a session with the keyboard, started once (the
// desktop asks the user), then key symbols. Where the portal can keep the
// permission, the token it gives is handed on, so the next run need not ask.
class PortalKeystrokeBackend final : public QObject, public KeystrokeBackend
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalKeystrokeBackend)

public:
    struct Texts
    {
        QString refused;    // the user refused
        QString withdrawn;  // the session ended later
        QString noAnswer;   // the desktop did not answer in time
    };
    using KeepToken = std::function<void(const QString &token)>;

    // restoreToken: the permission kept from an earlier run, or empty.
    // keepToken receives each new one. userPatience bounds the wait for the
    // user's answer, setupPatience each other step.
    PortalKeystrokeBackend(QDBusConnection bus, Texts texts, QString restoreToken, KeepToken keepToken,
                           std::chrono::milliseconds userPatience = std::chrono::minutes(5),
                           std::chrono::milliseconds setupPatience = std::chrono::seconds(30));
    ~PortalKeystrokeBackend() override;

    // True when the bus has a portal that types on a keyboard; else why not.
    static bool offered(const QDBusConnection &bus, QString *why);

    bool start(QString *why) override;
    bool available(QString *why) override;
    void type(const QList<KeyStroke> &strokes) override;

private Q_SLOTS:
    void requestAnswered(uint response, const QVariantMap &results);
    void sessionClosed(const QVariantMap &details);

private:
    enum class State { Idle, Starting, Started, Ended };
    struct Answer
    {
        bool arrived = false;
        uint response = 2;
        QVariantMap results;
    };

    bool startSession(QString *why);
    // Calls a portal method that answers through a request object, and waits for the answer.
    std::optional<Answer> request(const QString &method, QList<QVariant> arguments, QVariantMap options,
                                  std::chrono::milliseconds patience);
    QString nextToken();
    QString requestPath(const QString &token) const;
    void watchRequest(const QString &path);
    void endSession();
    void sendKeysym(quint32 keysym, bool pressed);

    QDBusConnection m_bus;
    Texts m_texts;
    QString m_restoreToken;
    KeepToken m_keepToken;
    std::chrono::milliseconds m_userPatience;
    std::chrono::milliseconds m_setupPatience;
    State m_state = State::Idle;
    QString m_session;
    QString m_watchedRequest;
    Answer m_answer;
    QEventLoop *m_answerLoop = nullptr;
    QString m_reason;
    int m_tokens = 0;
};
