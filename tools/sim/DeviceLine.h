// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

class QSocketNotifier;

namespace sim {

// Microseconds of a steady clock; only differences mean anything.
qint64 SteadyMicros();

// The instrument's end of a serial line: the master side of a new
// pseudo-terminal (the program opens devicePath(), the slave), or an existing
// device. Works from the event loop of the thread it lives in.
//
// On a pseudo-terminal the line knows whether the program has its end open:
// while no one has, nothing is sent (the bytes would wait in the terminal and
// reach the program stale at its next open) and a hang-up is no failure.
// An existing device always counts as connected, as a cable cannot tell.
//
// With a baud rate set, the line takes its time like a real one, ten bit times
// a byte: received bytes are handed on only once they would have arrived in
// full, and sent bytes leave one at a time.
class DeviceLine final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceLine)

public:
    explicit DeviceLine(QObject *parent = nullptr);
    ~DeviceLine() override;

    // Set before opening; 0 (the default): no pacing.
    void setBaud(int baud);
    // Pause between the pieces of one send(), so the peer gets them as separate arrivals.
    void setPieceGapMs(int milliseconds);

    bool openPseudoTerminal(QString *error);
    bool openDevice(const QString &path, QString *error);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // Whether the program has the other end open (always true for a device).
    bool peerConnected() const { return isOpen() && m_peerConnected; }
    // Looks again now, rather than at the next turn of the event loop.
    bool peerStillConnected();
    QString devicePath() const { return m_devicePath; }

    // Queues one answer; each piece is a write of its own. Dropped while no
    // peer is connected, as on a line no one listens to.
    void send(const QByteArrayList &pieces);

Q_SIGNALS:
    // Bytes came in from the peer (at once, before any line time).
    void bytesArrived(qint64 steadyMicros);
    // Bytes as the instrument gets them, after their line time.
    void received(const QByteArray &bytes);
    // The last byte of a send() is written.
    void answerWritten(qint64 steadyMicros);
    void failed(const QString &message);
    // The program opened or closed the other end of the pseudo-terminal.
    void peerConnectedChanged(bool connected);

private:
    struct Incoming
    {
        qint64 dueMicros;
        QByteArray bytes;
    };
    struct Outgoing
    {
        QByteArray bytes;
        qint64 gapMicros = 0;
        bool endsAnswer = false;
        qint64 startMicros = -1; // set once it is next on the line
        qsizetype written = 0;
    };

    bool startServing(QString *error);
    void readAvailable();
    void watchPeer();
    void peerHungUp();
    void deliverDue();
    void pumpOutput();
    void scheduleAt(QTimer &timer, qint64 dueMicros);
    void fail(const QString &message);

    int m_fd = -1;
    bool m_pseudoTerminal = false;
    bool m_peerConnected = false;
    QString m_devicePath;
    qint64 m_byteMicros = 0;
    qint64 m_pieceGapMicros = 2000;
    int m_baud = 0;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer m_deliverTimer;
    QTimer m_sendTimer;
    QTimer m_peerTimer; // looks for the program's open while no one has the other end
    std::deque<Incoming> m_incoming;
    std::deque<Outgoing> m_outgoing;
    qint64 m_receiveLineFree = 0;
    qint64 m_sendLineFree = 0;
};

} // namespace sim
