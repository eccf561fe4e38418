#include "CaptureSession.h"

#include "AppContext.h"
#include "CaptureFile.h"
#include "Console.h"
#include "MeasurementLine.h"
#include "MeasurementPublisher.h"
#include "SerialPort.h"
#include "Waits.h"

#include <QCoreApplication>

namespace {

constexpr int ResetButton = 1;

bool IsProtocol2(const AppContext &ctx)
{
    return ctx.OnlineProtocol == QLatin1String("Protokoll_2");
}

} // namespace

CaptureSession::CaptureSession(AppContext &ctx, SerialPort &port, CaptureFile &file, std::optional<qint64> count,
                               QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_port(port)
    , m_file(file)
    , m_count(count)
    , m_receiver(ctx, *this)
    , m_control(ctx, *this, m_receiver)
    , m_reconnector(port)
{
    // Into an existing file the numbers go on from its last record.
    m_receiver.MeasurementCounter = LastRecordNumber(file.fileName());
    m_controlEnabled.fill(true);
    m_zeroCaption = ctx.Text(637);
    m_timer2.setInterval(PollIntervalMs);
    connect(&m_timer2, &QTimer::timeout, this, &CaptureSession::ReceiveTelegrams);
    m_timerReset.setInterval(ResetTimeMs);
    m_timerReset.setSingleShot(true);
    connect(&m_timerReset, &QTimer::timeout, this, [this] { m_control.TimerReset_Timer(); });
    // Queued: the loss may be noticed in the middle of a receive step, whose
    // text has to be parsed before what was left on the port.
    connect(&m_reconnector, &PortReconnector::waitingForDevice, this, &CaptureSession::deviceLost,
            Qt::QueuedConnection);
    connect(&m_reconnector, &PortReconnector::reconnected, this, &CaptureSession::deviceBack, Qt::QueuedConnection);
}

void CaptureSession::start()
{
    // As the online window starts: the instrument is reset, then set to send.
    if (IsProtocol2(m_ctx))
        m_control.cmdControl_Click(ResetButton);
    if (!m_ended)
        m_timer2.start();
}

void CaptureSession::stop()
{
    if (m_ended)
        return;
    // Values that have arrived complete are kept. While a step is under way
    // (its timer stopped), that step takes them; the ended flag stops it after.
    if (m_timer2.isActive())
        ReceiveTelegrams();
    end(ExitSuccess);
}

void CaptureSession::ReceiveTelegrams()
{
    if (m_ended || !m_port.PortOpen())
        return;
    // A tick must not re-enter while the parse lets events run.
    m_timer2.stop();
    m_receiver.parse(m_port.InputForStep());
    m_file.sync();
    if (!m_ended)
        m_timer2.start();
}

void CaptureSession::showValue(const QString &valueText)
{
    m_valueText = valueText;
    if (IsProtocol2(m_ctx))
        m_control.ListValue(valueText, TimeStamp(m_ctx.clock()));
}

void CaptureSession::appendListLine(const QString &line)
{
    if (m_ended)
        return;
    if (!m_file.append(line)) {
        ReportError(CliString(m_ctx, CliText::FileNotWritten, "The file cannot be written:") + QLatin1Char(' ')
                    + m_file.fileName() + QStringLiteral(": ") + m_file.errorString());
        end(ExitDeviceFailure);
        return;
    }
    PrintOut(line + QLatin1Char('\n'));
    if (m_publisher)
        m_publisher->listLine(line);
    ++m_written;
    if (m_count && m_written >= *m_count)
        end(ExitSuccess);
}

void CaptureSession::controlClick(int index)
{
    if (!m_ended)
        m_control.cmdControl_Click(index);
}

void CaptureSession::processEvents()
{
    QCoreApplication::processEvents();
}

void CaptureSession::writeToPort(const QString &text)
{
    if (m_port.PortOpen())
        m_port.Output(text);
}

bool CaptureSession::isControlEnabled(int index) const
{
    return index >= 0 && index < int(m_controlEnabled.size()) && m_controlEnabled[size_t(index)];
}

void CaptureSession::setControlEnabled(int index, bool enabled)
{
    if (index >= 0 && index < int(m_controlEnabled.size()))
        m_controlEnabled[size_t(index)] = enabled;
}

void CaptureSession::setResetTimerActive(bool active)
{
    if (active)
        m_timerReset.start();
    else
        m_timerReset.stop();
}

void CaptureSession::waitHandlingEvents(int milliseconds)
{
    WaitHandlingEvents(milliseconds);
}

void CaptureSession::deviceLost(const QString &reason)
{
    if (m_ended)
        return;
    m_receiver.parseLastOfLostLine(m_port.Input());
    if (m_ended || !m_reconnector.waiting())
        return;
    const QString device = m_reconnector.device();
    ReportPortError(m_ctx, m_ctx.OnlinePort, device, CliText::DeviceLost,
                    reason + QLatin1Char('\n') + m_ctx.Text(844).arg(device));
}

void CaptureSession::deviceBack()
{
    if (m_ended || !m_port.PortOpen())
        return;
    ReportError(m_ctx.Text(842).arg(m_ctx.OnlinePort, m_port.device()));
    // As at the start: the instrument was without power or reset.
    if (IsProtocol2(m_ctx))
        m_control.cmdControl_Click(ResetButton);
}

void CaptureSession::end(int exitCode)
{
    if (m_ended)
        return;
    m_ended = true;
    m_timer2.stop();
    m_timerReset.stop();
    m_reconnector.stop();
    m_file.sync();
    Q_EMIT ended(exitCode);
}
