// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QStringList>
#include <QThread>

// A stand-in for the desktop's remote-desktop portal on a private bus: it
// answers as the real one does (a request object per call, the answer as its
// Response signal) and records every call, so a test sees what the program
// asked and which key symbols it sent. It types nothing. Like the real portal
// it answers from elsewhere: from a thread of its own, so the program may
// wait for it.
class StandInPortal final : public QDBusVirtualObject
{
    Q_OBJECT

public:
    // How the next calls are answered.
    struct Script
    {
        uint version = 2;
        uint deviceTypes = 7;  // keyboard, pointer, touchscreen
        uint startAnswer = 0;  // 0 granted, 1 refused by the user
        bool answerStart = true; // false: the user never answers
        QString tokenToGive;   // the restore token Start gives when asked to keep
    };

    // Claims the portal's name on the bus at address.
    explicit StandInPortal(const QString &address);
    ~StandInPortal() override;

    bool isServing() const { return m_serving; }
    // Answers by script from now on, with nothing recorded.
    void reset();
    void reset(const Script &script);

    // Every call, one line each: the method and the options that matter.
    QStringList calls() const;
    // Key symbols sent, with 1 for a press and 0 for a release.
    QList<QPair<int, uint>> keysyms() const;
    // The keys pressed, as the characters they are.
    QString typedText() const;

    // The user ends the session from the desktop.
    void endSession();

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
    QString introspect(const QString &path) const override;

private:
    void answer(const QDBusMessage &message, const QDBusConnection &connection, const QString &token, uint response,
                const QVariantMap &results);

    QThread m_thread;
    QDBusConnection m_bus;
    bool m_serving = false;
    mutable QMutex m_mutex;
    Script m_script;
    QStringList m_calls;
    QList<QPair<int, uint>> m_keysyms;
    QString m_session;
    bool m_keepAsked = false;
};
