// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MosquittoBroker.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSet>
#include <QTest>
#include <QtEndian>

#include <pwd.h>
#include <unistd.h>

namespace {

QString Program(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")})
                           : found;
}

int FreeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

MosquittoBroker::MosquittoBroker(Options options)
    : m_options(std::move(options))
    , m_port(FreeLoopbackPort())
{
    if (m_options.tls && !makeCertificates())
        return;
    writeConfig();
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
}

QString MosquittoBroker::caFile() const
{
    return m_dir.filePath(QStringLiteral("ca.crt"));
}

QString MosquittoBroker::otherCaFile() const
{
    return m_dir.filePath(QStringLiteral("other-ca.crt"));
}

bool MosquittoBroker::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Program(program), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool MosquittoBroker::makeCertificates()
{
    const auto path = [this](const char *name) { return m_dir.filePath(QLatin1String(name)); };
    const QStringList key = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const auto selfSigned = [&](const char *keyName, const char *certName, const char *subject) {
        return run(QStringLiteral("openssl"), QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key
                                                  + QStringList{QStringLiteral("-keyout"), path(keyName), QStringLiteral("-out"),
                                                                path(certName), QStringLiteral("-days"), QStringLiteral("2"),
                                                                QStringLiteral("-subj"), QLatin1String(subject)});
    };
    QFile extensions(path("server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    extensions.close();
    return selfSigned("ca.key", "ca.crt", "/CN=Test CA") && selfSigned("other-ca.key", "other-ca.crt", "/CN=Other CA")
        && run(QStringLiteral("openssl"), QStringList{QStringLiteral("req")} + key
                                              + QStringList{QStringLiteral("-keyout"), path("server.key"), QStringLiteral("-out"),
                                                            path("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost")})
        && run(QStringLiteral("openssl"),
               {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("server.csr"), QStringLiteral("-CA"),
                path("ca.crt"), QStringLiteral("-CAkey"), path("ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                path("server.crt"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), path("server.ext")});
}

bool MosquittoBroker::writeConfig()
{
    QByteArray config;
    config += "listener " + QByteArray::number(m_port) + " 127.0.0.1\n";
    // Sessions and queued messages outlive a restart, as a plant's broker keeps them.
    config += "persistence true\n";
    config += "persistence_location " + QFile::encodeName(m_dir.path()) + "/\n";
    config += "max_queued_messages 0\n";
    config += "log_dest stderr\n";
    // Run as root, the broker would take another user, who cannot read the
    // temporary folder.
    if (const passwd *user = getpwuid(geteuid()))
        config += QByteArray("user ") + user->pw_name + '\n';
    if (m_options.user.isEmpty()) {
        config += "allow_anonymous true\n";
    } else {
        const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
        if (!run(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-c"), QStringLiteral("-b"), passwords, m_options.user,
                                                      m_options.password}))
            return false;
        config += "allow_anonymous false\n";
        config += "password_file " + QFile::encodeName(passwords) + '\n';
    }
    if (m_options.tls) {
        config += "cafile " + QFile::encodeName(caFile()) + '\n';
        config += "certfile " + QFile::encodeName(m_dir.filePath(QStringLiteral("server.crt"))) + '\n';
        config += "keyfile " + QFile::encodeName(m_dir.filePath(QStringLiteral("server.key"))) + '\n';
    }
    QFile file(m_dir.filePath(QStringLiteral("mosquitto.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        m_error = QStringLiteral("config not written");
        return false;
    }
    return true;
}

bool MosquittoBroker::start()
{
    stop();
    if (!m_error.isEmpty())
        return false;
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(Program(QStringLiteral("mosquitto")), {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("mosquitto does not start: ") + m_process->errorString();
        return false;
    }
    for (int attempt = 0; attempt < 200; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(100))
            return true;
        if (m_process->state() != QProcess::Running) {
            m_error = QStringLiteral("mosquitto ended: ") + QString::fromLocal8Bit(m_process->readAll());
            return false;
        }
        QTest::qWait(25);
    }
    m_error = QStringLiteral("mosquitto takes no connections");
    return false;
}

void MosquittoBroker::stop()
{
    if (!m_process)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(10000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

QStringList OwnTcpPeers()
{
    QSet<QString> ownSockets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget().section(QLatin1Char('/'), -1);
        if (target.startsWith(QLatin1String("socket:[")))
            ownSockets.insert(target.mid(8).chopped(1));
    }
    QStringList peers;
    for (const char *table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // heading
        while (!file.atEnd()) {
            const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
            if (fields.size() < 10 || !ownSockets.contains(fields[9]))
                continue;
            const QString remote = fields[2];
            const QString hexAddress = remote.section(QLatin1Char(':'), 0, 0);
            const quint16 port = quint16(remote.section(QLatin1Char(':'), 1, 1).toUInt(nullptr, 16));
            if (port == 0)
                continue; // a listening socket
            QHostAddress address;
            if (hexAddress.size() == 8) {
                // /proc writes the bytes in network order read as a little-endian word
                address.setAddress(qFromBigEndian(quint32(hexAddress.toUInt(nullptr, 16))));
            } else {
                Q_IPV6ADDR bytes{};
                for (int word = 0; word < 4; ++word) {
                    const quint32 value = hexAddress.mid(word * 8, 8).toUInt(nullptr, 16);
                    for (int b = 0; b < 4; ++b)
                        bytes[word * 4 + b] = quint8(value >> (8 * b));
                }
                address.setAddress(bytes);
            }
            peers.append(address.toString() + QLatin1Char(':') + QString::number(port));
        }
    }
    return peers;
}
