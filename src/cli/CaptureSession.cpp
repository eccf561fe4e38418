// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CaptureSession.h"

#include "AppContext.h"
#include "CaptureFile.h"
#include "Console.h"
#include "MeasurementPublisher.h"
#include "OnlineSession.h"
#include "PortReconnector.h"
#include "SerialPort.h"

#include <QTimer>

CaptureSession::CaptureSession(AppContext &ctx, SerialPort &port, CaptureFile &file, std::optional<qint64> count,
                               QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_port(port)
    , m_file(file)
    , m_count(count)
    , m_session(std::make_unique<OnlineSession>(ctx, port))
{
    OnlineSession *session = m_session.get();
    session->setListEveryDeviceValue(true);
    // Into an existing file the numbers go on from its last record.
    session->continueCounting(LastRecordNumber(file.fileName()));
    connect(session, &OnlineSession::lineListed, this, &CaptureSession::writeLine);
    connect(session, &OnlineSession::stepDone, this, [this] { m_file.sync(); });
    PublishSessionValues(*session, this, [this] { return m_fileFailed ? nullptr : m_publisher; });
    connect(session, &OnlineSession::deviceLost, this, [this](const QString &reason, const QString &device) {
        ReportPortError(m_ctx, m_ctx.OnlinePort, device, CliText::DeviceLost,
                        reason + QLatin1Char('\n') + m_ctx.Text(844).arg(device));
    });
    connect(session, &OnlineSession::deviceBack, this,
            [this](const QString &device) { ReportError(m_ctx.Text(842).arg(m_ctx.OnlinePort, device)); });
    connect(session, &OnlineSession::monitoringEvent, this, [](MonitoringEvent, const QString &text) {
        // The stop's line ends with the blank line of the log file.
        ReportError(text.trimmed());
    });
}

CaptureSession::~CaptureSession() = default;

void CaptureSession::monitorWith(const MonitoringInputs &inputs)
{
    m_monitoring = inputs;
}

void CaptureSession::start()
{
    m_session->start();
    if (!m_monitoring || m_ended)
        return;
    // As a user starts it: once the instrument is out of its reset.
    if (m_session->resetRunning())
        connect(&m_session->resetTimer(), &QTimer::timeout, this, &CaptureSession::startMonitoring,
                Qt::SingleShotConnection);
    else
        startMonitoring();
}

void CaptureSession::startMonitoring()
{
    if (!m_ended)
        m_session->startMonitoring(*m_monitoring);
}

void CaptureSession::stop()
{
    if (m_ended)
        return;
    // Values that have arrived complete are kept. While a step is under way
    // (its timer stopped), that step takes them; the ended flag stops it after.
    if (m_session->receiving())
        m_session->tick();
    end(ExitSuccess);
}

void CaptureSession::writeLine(const QString &line)
{
    if (m_ended)
        return;
    if (!m_file.append(line)) {
        m_fileFailed = true;
        ReportError(CliString(m_ctx, CliText::FileNotWritten, "The file cannot be written:") + QLatin1Char(' ')
                    + m_file.fileName() + QStringLiteral(": ") + m_file.errorString());
        end(ExitDeviceFailure);
        return;
    }
    PrintOut(line + QLatin1Char('\n'));
    ++m_written;
    if (m_count && m_written >= *m_count)
        end(ExitSuccess);
}

void CaptureSession::end(int exitCode)
{
    if (m_ended)
        return;
    if (m_session->monitoringRunning())
        m_session->stopMonitoring();
    m_ended = true;
    m_session->stopReceiving();
    m_session->resetTimer().stop();
    m_session->wakeupTimer().stop();
    m_session->reconnector().stop();
    m_file.sync();
    Q_EMIT ended(exitCode);
}
