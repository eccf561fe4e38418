// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MonitoringInputs.h"

#include <QObject>

#include <memory>
#include <optional>

struct AppContext;
class CaptureFile;
class MeasurementPublisher;
class OnlineSession;
class SerialPort;

// The online session without a window: the same receive step every 250 ms,
// the same receiver, device control and monitoring; the list is the CSV
// file (each line appended as it arrives) and stdout. Values of the second
// protocol are listed as they arrive. A lost device is waited for and opened
// again as the window does; the capture goes on when it is back.
class CaptureSession final : public QObject
{
    Q_OBJECT
public:
    CaptureSession(AppContext &ctx, SerialPort &port, CaptureFile &file, std::optional<qint64> count,
                   QObject *parent = nullptr);
    ~CaptureSession() override;
    Q_DISABLE_COPY_MOVE(CaptureSession)

    // The limit monitoring runs with these inputs, once the instrument's
    // start-up reset is over; its events are told on stderr.
    void monitorWith(const MonitoringInputs &inputs);
    // Runs the start-up commands of protocol 2 and begins receiving.
    void start();
    // Takes what already arrived, stops a running monitoring, then ends
    // with exit code 0.
    void stop();
    qint64 valuesWritten() const { return m_written; }
    // Each value listed is published through it, as long as it is set.
    void setPublisher(MeasurementPublisher *publisher) { m_publisher = publisher; }

Q_SIGNALS:
    // The capture is over; exitCode 0 or 1 (the reason has been told).
    void ended(int exitCode);

private:
    void writeLine(const QString &line);
    void startMonitoring();
    void end(int exitCode);

    AppContext &m_ctx;
    SerialPort &m_port;
    CaptureFile &m_file;
    std::optional<qint64> m_count;
    std::unique_ptr<OnlineSession> m_session;
    std::optional<MonitoringInputs> m_monitoring;
    qint64 m_written = 0;
    bool m_ended = false;
    // A line that could not be written is not published either.
    bool m_fileFailed = false;
    MeasurementPublisher *m_publisher = nullptr;
};
