// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceLine.h"

#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr int BitsPerByte = 10; // start bit, eight data bits, stop bit
constexpr int PeerWatchMs = 20;

QString SystemError(const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

void SetRawMode(termios &settings)
{
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

speed_t SpeedConstant(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

} // namespace

qint64 SteadyMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

DeviceLine::DeviceLine(QObject *parent)
    : QObject(parent)
    , m_deliverTimer(this)
    , m_sendTimer(this)
    , m_peerTimer(this)
{
    for (QTimer *timer : {&m_deliverTimer, &m_sendTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    m_peerTimer.setInterval(PeerWatchMs);
    connect(&m_deliverTimer, &QTimer::timeout, this, &DeviceLine::deliverDue);
    connect(&m_sendTimer, &QTimer::timeout, this, &DeviceLine::pumpOutput);
    connect(&m_peerTimer, &QTimer::timeout, this, &DeviceLine::watchPeer);
}

DeviceLine::~DeviceLine()
{
    close();
}

void DeviceLine::setBaud(int baud)
{
    m_baud = std::max(baud, 0);
    m_byteMicros = m_baud > 0 ? (qint64(BitsPerByte) * 1000000 + m_baud - 1) / m_baud : 0;
}

void DeviceLine::setPieceGapMs(int milliseconds)
{
    m_pieceGapMicros = qint64(std::max(milliseconds, 0)) * 1000;
}

bool DeviceLine::openPseudoTerminal(QString *error)
{
    close();
    m_fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_fd < 0) {
        *error = SystemError(QStringLiteral("cannot open a pseudo-terminal"));
        return false;
    }
    const auto failed = [&](const QString &what) {
        *error = SystemError(what);
        close();
        return false;
    };
    if (grantpt(m_fd) != 0 || unlockpt(m_fd) != 0)
        return failed(QStringLiteral("cannot unlock the pseudo-terminal"));
#ifdef __GLIBC__
    char name[128] = {};
    if (ptsname_r(m_fd, name, sizeof name) != 0)
        return failed(QStringLiteral("cannot name the pseudo-terminal"));
#else
    const char *name = ptsname(m_fd);
    if (!name)
        return failed(QStringLiteral("cannot name the pseudo-terminal"));
#endif
    m_devicePath = QString::fromLocal8Bit(name);
    m_pseudoTerminal = true;
    {
        // The line discipline sits on the slave side: no echo, no CR/LF
        // translation; the settings outlive this open. Closing it again
        // leaves the master hung up until the program opens its end.
        const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0)
            return failed(QStringLiteral("cannot open ") + m_devicePath);
        const auto closeSlave = qScopeGuard([slave] { ::close(slave); });
        termios settings{};
        if (tcgetattr(slave, &settings) != 0)
            return failed(QStringLiteral("cannot read the settings of ") + m_devicePath);
        SetRawMode(settings);
        if (tcsetattr(slave, TCSANOW, &settings) != 0)
            return failed(QStringLiteral("cannot set raw mode on ") + m_devicePath);
    }
    return startServing(error);
}

bool DeviceLine::openDevice(const QString &path, QString *error)
{
    close();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
    if (m_fd < 0) {
        *error = SystemError(QStringLiteral("cannot open ") + path);
        return false;
    }
    m_devicePath = path;
    m_pseudoTerminal = false;
    termios settings{};
    if (isatty(m_fd) && tcgetattr(m_fd, &settings) == 0) {
        SetRawMode(settings);
        if (const speed_t speed = SpeedConstant(m_baud); speed != B0) {
            cfsetispeed(&settings, speed);
            cfsetospeed(&settings, speed);
        }
        if (tcsetattr(m_fd, TCSANOW, &settings) != 0) {
            *error = SystemError(QStringLiteral("cannot set raw mode on ") + path);
            close();
            return false;
        }
    }
    return startServing(error);
}

bool DeviceLine::startServing(QString *error)
{
    const int flags = fcntl(m_fd, F_GETFL);
    if (flags < 0 || fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) != 0 || fcntl(m_fd, F_SETFD, FD_CLOEXEC) != 0) {
        *error = SystemError(QStringLiteral("cannot make ") + m_devicePath + QStringLiteral(" non-blocking"));
        close();
        return false;
    }
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &DeviceLine::readAvailable);
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] {
        m_writeNotifier->setEnabled(false);
        pumpOutput();
    });
    m_peerConnected = !m_pseudoTerminal;
    if (m_pseudoTerminal) {
        // A hung-up master polls as readable all the time: look now and then instead.
        m_readNotifier->setEnabled(false);
        m_peerTimer.start();
    }
    return true;
}

void DeviceLine::close()
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    m_deliverTimer.stop();
    m_sendTimer.stop();
    m_peerTimer.stop();
    m_incoming.clear();
    m_outgoing.clear();
    m_peerConnected = false;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool DeviceLine::peerStillConnected()
{
    if (!peerConnected())
        return false;
    if (!m_pseudoTerminal)
        return true;
    pollfd line{m_fd, 0, 0};
    if (::poll(&line, 1, 0) > 0 && (line.revents & POLLHUP))
        peerHungUp();
    return m_peerConnected;
}

void DeviceLine::send(const QByteArrayList &pieces)
{
    if (!peerStillConnected())
        return;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        m_outgoing.push_back({pieces[i], i == 0 ? 0 : m_pieceGapMicros, i + 1 == pieces.size()});
    pumpOutput();
}

void DeviceLine::readAvailable()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // What the program wrote before it closed its end comes first, then EIO.
        if (count < 0 && errno == EIO && m_pseudoTerminal) {
            peerHungUp();
            break;
        }
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(SystemError(QStringLiteral("cannot read from ") + m_devicePath));
            return;
        }
        break;
    }
    if (bytes.isEmpty())
        return;
    const qint64 now = SteadyMicros();
    Q_EMIT bytesArrived(now);
    if (m_byteMicros == 0 && m_incoming.empty()) {
        Q_EMIT received(bytes);
        return;
    }
    m_receiveLineFree = std::max(now, m_receiveLineFree) + bytes.size() * m_byteMicros;
    m_incoming.push_back({m_receiveLineFree, bytes});
    deliverDue();
}

void DeviceLine::watchPeer()
{
    pollfd line{m_fd, POLLIN, 0};
    if (::poll(&line, 1, 0) < 0)
        return;
    if (line.revents & POLLHUP) {
        // Opened, written and closed again between two looks.
        if (line.revents & POLLIN)
            readAvailable();
        return;
    }
    m_peerTimer.stop();
    m_peerConnected = true;
    m_readNotifier->setEnabled(true);
    Q_EMIT peerConnectedChanged(true);
    if (isOpen() && (line.revents & POLLIN))
        readAvailable();
}

void DeviceLine::peerHungUp()
{
    if (!m_peerConnected)
        return;
    m_peerConnected = false;
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    m_sendTimer.stop();
    m_outgoing.clear();
    // A real port drops what it received once closed; a pseudo-terminal keeps
    // it for the next open, where it would arrive stale.
    const int slave = ::open(QFile::encodeName(m_devicePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave >= 0) {
        tcflush(slave, TCIFLUSH);
        ::close(slave);
    }
    m_peerTimer.start();
    Q_EMIT peerConnectedChanged(false);
}

void DeviceLine::deliverDue()
{
    while (!m_incoming.empty() && m_incoming.front().dueMicros <= SteadyMicros()) {
        const QByteArray bytes = std::move(m_incoming.front().bytes);
        m_incoming.pop_front();
        Q_EMIT received(bytes);
        if (!isOpen())
            return;
    }
    if (!m_incoming.empty())
        scheduleAt(m_deliverTimer, m_incoming.front().dueMicros);
}

void DeviceLine::pumpOutput()
{
    while (!m_outgoing.empty() && isOpen() && !m_writeNotifier->isEnabled()) {
        const qint64 now = SteadyMicros();
        Outgoing &piece = m_outgoing.front();
        if (piece.startMicros < 0)
            piece.startMicros = std::max(now, m_sendLineFree) + piece.gapMicros;
        const qsizetype size = piece.bytes.size();
        // A byte is handed over when its stop bit would be through.
        const qsizetype due = m_byteMicros == 0
                                  ? (now >= piece.startMicros ? size : 0)
                                  : std::clamp<qsizetype>((now - piece.startMicros) / m_byteMicros, 0, size);
        if (due > piece.written) {
            // Bytes written after the program closed its end would wait for its next open.
            if (!peerStillConnected())
                return;
            const ssize_t count = ::write(m_fd, piece.bytes.constData() + piece.written, size_t(due - piece.written));
            if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                fail(SystemError(QStringLiteral("cannot write to ") + m_devicePath));
                return;
            }
            if (count > 0)
                piece.written += count;
            if (piece.written < due) {
                m_writeNotifier->setEnabled(true); // the peer's input queue is full
                return;
            }
        }
        if (piece.written < size) {
            scheduleAt(m_sendTimer,
                       m_byteMicros == 0 ? piece.startMicros : piece.startMicros + (piece.written + 1) * m_byteMicros);
            return;
        }
        m_sendLineFree = piece.startMicros + size * m_byteMicros;
        const bool endsAnswer = piece.endsAnswer;
        m_outgoing.pop_front();
        if (endsAnswer)
            Q_EMIT answerWritten(SteadyMicros());
    }
}

void DeviceLine::scheduleAt(QTimer &timer, qint64 dueMicros)
{
    // Whole milliseconds, rounded down: the handler checks the time again and,
    // when still early, asks for another turn, so a byte is never late by a
    // timer's granularity.
    const qint64 waitMicros = std::max<qint64>(dueMicros - SteadyMicros(), 0);
    timer.start(int(waitMicros / 1000));
}

void DeviceLine::fail(const QString &message)
{
    close();
    Q_EMIT failed(message);
}

} // namespace sim
