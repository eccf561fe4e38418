// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A real broker for one test: its own config file in a temporary folder,
// listening on a free port of 127.0.0.1 only.
class MosquittoBroker
{
public:
    struct Options
    {
        QString user;     // empty: anonymous clients are let in
        QString password;
        bool tls = false; // a certificate signed by caFile()
    };

    explicit MosquittoBroker(Options options);
    MosquittoBroker() : MosquittoBroker(Options{}) {}
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker &) = delete;
    MosquittoBroker &operator=(const MosquittoBroker &) = delete;

    // Starts (again, on the same port) and waits until it takes connections.
    bool start();
    void stop();
    int port() const { return m_port; }
    // The CA that signed the broker's certificate, and one that did not.
    QString caFile() const;
    QString otherCaFile() const;
    QString error() const { return m_error; }

private:
    bool writeConfig();
    bool makeCertificates();
    bool run(const QString &program, const QStringList &arguments);

    Options m_options;
    QTemporaryDir m_dir;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};

// The remote addresses of this process's TCP connections ("127.0.0.1:1883").
QStringList OwnTcpPeers();
