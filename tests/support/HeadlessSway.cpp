// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HeadlessSway.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString SwayUser = QStringLiteral("tavo-wayland");
constexpr int StartTimeoutMs = 20000;

bool RunQuietly(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool FocusedNodeIsTerminal(const QJsonObject &node)
{
    if (node.value(QStringLiteral("focused")).toBool())
        return node.value(QStringLiteral("app_id")).toString() == QLatin1String("foot");
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray()) {
            if (FocusedNodeIsTerminal(child.toObject()))
                return true;
        }
    }
    return false;
}

void Stop(std::unique_ptr<QProcess> &process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

} // namespace

HeadlessSway::HeadlessSway()
    : m_runtime(QDir::tempPath() + QStringLiteral("/tavo-sway-XXXXXX"))
{
}

HeadlessSway::~HeadlessSway()
{
    Stop(m_terminal);
    Stop(m_sway);
}

QString HeadlessSway::missingTools()
{
    for (const char *tool : {"sway", "foot", "swaymsg"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 is not installed (./build.sh test installs it).").arg(QLatin1String(tool));
    }
    if (geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        return QStringLiteral("runuser is not installed.");
    return QString();
}

QStringList HeadlessSway::asUser(const QStringList &command) const
{
    if (m_user.isEmpty())
        return command;
    return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), m_user, QStringLiteral("--")} + command;
}

QProcessEnvironment HeadlessSway::userEnvironment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), m_runtime.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_runtime.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    if (!m_socket.isEmpty())
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QFileInfo(m_socket).fileName());
    if (!m_ipcSocket.isEmpty())
        env.insert(QStringLiteral("SWAYSOCK"), m_ipcSocket);
    return env;
}

bool HeadlessSway::start()
{
    if (!m_runtime.isValid()) {
        m_error = QStringLiteral("No temporary folder.");
        return false;
    }
    if (geteuid() == 0) {
        m_user = SwayUser;
        if (!getpwnam(qPrintable(m_user))
            && !RunQuietly(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                                      QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                                                      m_user})) {
            m_error = QStringLiteral("The user %1 cannot be made.").arg(m_user);
            return false;
        }
        const passwd *account = getpwnam(qPrintable(m_user));
        if (!account || chown(QFile::encodeName(m_runtime.path()).constData(), account->pw_uid, account->pw_gid) != 0) {
            m_error = QStringLiteral("The runtime folder cannot be handed to %1.").arg(m_user);
            return false;
        }
    }
    chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);

    const QString config = m_runtime.filePath(QStringLiteral("sway.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write("output HEADLESS-1 resolution 1024x768\n"
                      "input type:keyboard xkb_layout us\n"
                      "default_border none\n")
            < 0) {
        m_error = QStringLiteral("The sway configuration cannot be written.");
        return false;
    }
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    m_sway = std::make_unique<QProcess>();
    m_sway->setProcessChannelMode(QProcess::MergedChannels);
    m_sway->setProcessEnvironment(userEnvironment());
    const QStringList sway = asUser({QStringLiteral("sway"), QStringLiteral("-c"), config});
    m_sway->start(sway.first(), sway.mid(1));
    const QDir runtime(m_runtime.path());
    const bool up = QTest::qWaitFor(
        [&] {
            const QStringList sockets = runtime.entryList({QStringLiteral("wayland-*")}, QDir::System);
            const QStringList ipc = runtime.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            for (const QString &name : sockets) {
                if (!name.endsWith(QLatin1String(".lock")) && !ipc.isEmpty()) {
                    m_socket = runtime.filePath(name);
                    m_ipcSocket = runtime.filePath(ipc.first());
                    return true;
                }
            }
            return m_sway->state() == QProcess::NotRunning;
        },
        StartTimeoutMs);
    if (!up || m_socket.isEmpty()) {
        m_sway->waitForFinished(100);
        m_error = QStringLiteral("sway did not start: ") + QString::fromLocal8Bit(m_sway->readAll());
        return false;
    }
    qputenv("WAYLAND_DISPLAY", QFile::encodeName(m_socket));

    m_typedFile = m_runtime.filePath(QStringLiteral("typed.txt"));
    m_terminal = std::make_unique<QProcess>();
    m_terminal->setProcessChannelMode(QProcess::MergedChannels);
    m_terminal->setProcessEnvironment(userEnvironment());
    const QStringList foot = asUser({QStringLiteral("foot"), QStringLiteral("sh"), QStringLiteral("-c"),
                                     QStringLiteral("stty -icanon -echo; exec cat > '%1'").arg(m_typedFile)});
    m_terminal->start(foot.first(), foot.mid(1));
    if (!QTest::qWaitFor([&] { return QFile::exists(m_typedFile) && terminalFocused(); }, StartTimeoutMs)) {
        m_error = QStringLiteral("The terminal did not get the focus: ") + QString::fromLocal8Bit(m_terminal->readAll());
        return false;
    }
    return true;
}

bool HeadlessSway::swaymsg(const QStringList &arguments, QByteArray *output) const
{
    QProcess process;
    process.setProcessEnvironment(userEnvironment());
    const QStringList command = asUser(QStringList{QStringLiteral("swaymsg")} + arguments);
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

bool HeadlessSway::terminalFocused() const
{
    QByteArray tree;
    if (!swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree))
        return false;
    return FocusedNodeIsTerminal(QJsonDocument::fromJson(tree).object());
}

bool HeadlessSway::setLayout(const QString &layout)
{
    return swaymsg({QStringLiteral("input"), QStringLiteral("type:keyboard"), QStringLiteral("xkb_layout"), layout});
}

QByteArray HeadlessSway::typed() const
{
    QFile file(m_typedFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool HeadlessSway::waitForLines(int lines, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return typed().count('\n') >= lines; }, timeoutMs);
}
