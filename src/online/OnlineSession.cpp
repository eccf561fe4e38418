// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineSession.h"

#include "AppContext.h"
#include "DeviceControl.h"
#include "KeystrokeOutput.h"
#include "LimitMonitor.h"
#include "ListCsv.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "MeasurementSeries.h"
#include "MonitoringActions.h"
#include "PortReconnector.h"
#include "SampleTiming.h"
#include "SerialPort.h"
#include "TextLineProtocol.h"
#include "TextRoutines.h"
#include "Trace.h"
#include "Waits.h"

#include <QCoreApplication>

namespace {

constexpr int ReceiveIntervalMs = 250;
constexpr int ResetMs = 2500;
constexpr int WakeupIntervalMs = 60000;

} // namespace

// The receiver's findings, handed to the session.
class OnlineSession::Telegrams final : public TelegramHandler
{
public:
    explicit Telegrams(OnlineSession &session)
        : m_session(session)
    {
    }
    void listValueReceived(const QString &valueText) override { m_session.takeListValue(valueText); }
    void zeroOffsetReported(bool active) override { m_session.takeZeroOffset(active); }
    void deviceValueReceived(const QString &valueText) override { m_session.takeDeviceValue(valueText); }
    void statusReplyReceived(const std::optional<QString> &version) override
    {
        m_session.takeStatusReply(version);
    }
    void switchedOffReported() override { m_session.setFirmware(m_session.m_ctx.Text(630)); }
    void acknowledgeValue() override { m_session.send(QStringLiteral("\x02" "ACK" "\x03")); }
    void letEventsRun() override { QCoreApplication::processEvents(); }

private:
    OnlineSession &m_session;
};

OnlineSession::OnlineSession(AppContext &ctx, SerialPort &port, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_port(port)
    , m_list(new MeasurementList(this))
    , m_telegrams(std::make_unique<Telegrams>(*this))
    , m_receiver(ctx, *m_telegrams)
    , m_reconnector(std::make_unique<PortReconnector>(port))
    , m_log(ctx)
    , m_answerWait(&WaitHandlingEvents)
{
    m_device = std::make_unique<DeviceControl>(*this);
    m_series = std::make_unique<MeasurementSeries>(*this);
    m_monitor = std::make_unique<LimitMonitor>(*this, m_timing);
    updateControlStates();

    m_receiveTimer.setObjectName(QStringLiteral("Timer2"));
    m_receiveTimer.setInterval(ReceiveIntervalMs);
    connect(&m_receiveTimer, &QTimer::timeout, this, &OnlineSession::tick);
    m_resetTimer.setObjectName(QStringLiteral("TimerReset"));
    m_resetTimer.setInterval(ResetMs);
    connect(&m_resetTimer, &QTimer::timeout, this, &OnlineSession::resetTimerFired);
    m_wakeupTimer.setObjectName(QStringLiteral("TimerWakup"));
    m_wakeupTimer.setInterval(WakeupIntervalMs);
    connect(&m_wakeupTimer, &QTimer::timeout, this, &OnlineSession::wakeupTimerFired);
    connect(&m_requestTimer, &QTimer::timeout, this, &OnlineSession::requestValue);

    m_log.setListener([this](MonitoringEvent event, const QString &text) { Q_EMIT monitoringEvent(event, text); });

    // Queued: the loss may be noticed in the middle of a receive step, whose
    // text has to be parsed before what was left on the port.
    connect(m_reconnector.get(), &PortReconnector::waitingForDevice, this, &OnlineSession::portLost,
            Qt::QueuedConnection);
    connect(m_reconnector.get(), &PortReconnector::reconnected, this, &OnlineSession::portBack,
            Qt::QueuedConnection);
    connect(m_reconnector.get(), &PortReconnector::waitAbandoned, this, &OnlineSession::deviceWaitEnded);
}

OnlineSession::~OnlineSession() = default;

void OnlineSession::start(bool resetDevice)
{
    m_ending = false;
    applyProtocolSettings();
    if (resetDevice && m_ctx.OnlineProtocol == TelegramProtocol::Protocol2)
        command(DeviceCommand::Reset);
    m_receiveTimer.start();
}

void OnlineSession::stopReceiving()
{
    m_ending = true;
    m_receiveTimer.stop();
    m_requestTimer.stop();
}

void OnlineSession::applyProtocolSettings()
{
    m_requestTimer.stop();
    if (m_ctx.OnlineProtocol != TelegramProtocol::TextLines) {
        m_textLines.reset();
        return;
    }
    m_textLines = std::make_unique<TextLineProtocol>(m_ctx.TextLines, m_ctx.DecimalChar);
    Q_EMIT unreadLinesChanged(0);
    if (asksForValues() && m_textLines->requestIntervalSeconds() > 0) {
        m_requestTimer.setInterval(m_textLines->requestIntervalSeconds() * 1000);
        m_requestTimer.start();
    }
}

void OnlineSession::requestValue()
{
    if (asksForValues())
        send(QString::fromLatin1(m_textLines->request()));
}

bool OnlineSession::asksForValues() const
{
    return m_textLines && !m_textLines->request().isEmpty();
}

qint64 OnlineSession::unreadLines() const
{
    return m_textLines ? m_textLines->unreadLines() : 0;
}

QStringList OnlineSession::recentTextLines() const
{
    return m_textLines ? m_textLines->recentLines() : QStringList();
}

bool OnlineSession::receiving() const
{
    return m_receiveTimer.isActive();
}

// ---- Input ------------------------------------------------------------------

void OnlineSession::command(DeviceCommand command)
{
    switch (command) {
    case DeviceCommand::StartSeries:
    case DeviceCommand::StopSeries:
    case DeviceCommand::StartMonitoring:
    case DeviceCommand::StopMonitoring: return; // their own calls take their inputs
    default: m_device->give(command); return;
    }
}

SeriesAnswer OnlineSession::startSeries(const QString &intervalText)
{
    SeriesAnswer answer;
    answer.intervalText = ReplaceText(intervalText, QStringLiteral(","), QStringLiteral("."));
    const qint64 seconds = SeriesIntervalSeconds(answer.intervalText);
    answer.refusalText = MeasurementSeries::RefusalFor(seconds);
    if (answer.refusalText != 0)
        return answer;
    answer.started = true;
    answer.intervalText = QString::number(seconds);
    m_series->start(seconds);
    return answer;
}

void OnlineSession::stopSeries()
{
    m_series->stop();
}

MonitoringAnswer OnlineSession::startMonitoring(const MonitoringInputs &inputs)
{
    const MonitoringStartCheck check = CheckMonitoringInputs(inputs);
    MonitoringAnswer answer{check.wrongLimit < 0, check.wrongLimit, check.inputs};
    if (!answer.started)
        return answer;
    m_log.setFileName(check.inputs.logFile);
    m_monitor->start(check.limits, check.inputs.actions);
    return answer;
}

void OnlineSession::stopMonitoring()
{
    m_monitor->stop();
}

void OnlineSession::choosePanel(ControlPanelChoice panel)
{
    changeModes([panel](DeviceModes &modes) { modes.panel = panel; });
}

void OnlineSession::testAction(const QString &actionLine) const
{
    RunMonitoringAction(m_ctx, actionLine);
}

void OnlineSession::showLog(const QString &logFileName) const
{
    ShowMonitoringLog(m_ctx, logFileName);
}

void OnlineSession::setKeystrokeBackend(std::unique_ptr<KeystrokeBackend> backend)
{
    m_keyBackend = std::move(backend);
    m_keystrokes = std::make_unique<KeystrokeOutput>(m_ctx, m_keyBackend.get());
    m_keystrokesReady = true;
}

bool OnlineSession::setKeystrokeMode(bool on)
{
    if (on && !m_keystrokesReady)
        setKeystrokeBackend(nullptr);
    // Without a way to type, values keep going to the list.
    if (on && !m_keystrokes->KeystrokeModeSwitchedOn())
        on = false;
    if (on != m_keystrokeMode) {
        m_keystrokeMode = on;
        Q_EMIT keystrokeModeChanged(on);
    }
    return on;
}

int OnlineSession::deleteLine(int row)
{
    const int select = DeleteSelected(*m_list, row, m_listSaved);
    setCounter(m_list->count());
    return select;
}

void OnlineSession::deleteAll()
{
    DeleteAll(*m_list, m_listSaved);
    setCounter(0);
}

SaveResult OnlineSession::saveList(const std::function<void(bool)> &writing)
{
    return SaveMeasurementCsv(m_ctx, *m_list, m_listSaved, writing);
}

void OnlineSession::keepOrClearList()
{
    // Values not yet saved survive a trip to the offline mode. The numbering
    // goes on either way: only "Delete all" starts it again.
    if (m_listSaved)
        m_list->clear();
    m_listSaved = m_list->count() == 0;
    Q_EMIT counterChanged(m_counter);
}

// ---- Timers -----------------------------------------------------------------

void OnlineSession::tick()
{
    if (m_port.PortOpen()) {
        // A step must not re-enter while the parse lets events run.
        m_receiveTimer.stop();
        // Bounded: a line that never pauses leaves its rest for the next step.
        receive(m_port.InputForStep());
        Q_EMIT stepDone();
        if (!m_ending)
            m_receiveTimer.start();
    }
    m_series->step();
    m_monitor->step();
}

void OnlineSession::receive(const QString &arrived)
{
    if (m_textLines)
        takeTextLines(arrived);
    else
        m_receiver.parse(arrived);
}

void OnlineSession::takeTextLines(const QString &arrived)
{
    const qint64 unread = m_textLines->unreadLines();
    for (const TextLineValue &value : m_textLines->feed(arrived))
        takeListValue(value.valueText);
    for (const QString &line : m_textLines->takeTraceLines())
        Trace(m_ctx, line);
    if (m_textLines->unreadLines() != unread)
        Q_EMIT unreadLinesChanged(m_textLines->unreadLines());
}

void OnlineSession::resetTimerFired()
{
    m_device->resetEnded();
}

void OnlineSession::wakeupTimerFired()
{
    m_device->wakeUp();
}

int OnlineSession::monitoringState() const
{
    return m_monitor->state();
}

bool OnlineSession::disturbanceActive() const
{
    return m_monitor->disturbanceActive();
}

// ---- What the receiver found --------------------------------------------------

void OnlineSession::takeListValue(const QString &valueText)
{
    showValue(valueText);
    if (m_keystrokeMode && typeValue(valueText))
        return;
    setCounter(m_counter + 1);
    listLine(ListLine(m_counter, valueText, TimeStamp(m_ctx.clock())));
}

void OnlineSession::takeZeroOffset(bool active)
{
    // The reference follows the values until the instrument reports an
    // offset, then stays as it was.
    if (!active)
        m_zeroReference = m_last.text;
    showZeroReference(active ? std::optional<QString>(m_zeroReference) : std::nullopt);
}

void OnlineSession::takeDeviceValue(const QString &valueText)
{
    showValue(valueText);
    if (m_keystrokeMode && typeValue(valueText))
        return;
    m_last.stamp = TimeStamp(m_ctx.clock());
    m_last.seconds = m_ctx.clock().secondsSinceMidnight();
    m_last.text = valueText;
    if (m_listEveryDeviceValue)
        listDeviceValue(valueText, m_last.stamp);
}

void OnlineSession::takeStatusReply(const std::optional<QString> &version)
{
    if (version)
        setFirmware(m_ctx.Text(630) + QLatin1Char(' ') + *version);
    QCoreApplication::processEvents();
    // The instrument answers a reset with its status: it may send now.
    m_device->leaveRest();
}

// A way of typing that works no more (the desktop withdrew its permission,
// the display went) ends keystroke output: this value and the ones after it
// are taken as without it, never lost.
bool OnlineSession::typeValue(const QString &valueText)
{
    if (!m_keystrokes || !m_keystrokes->SendValueAsKeys(valueText)) {
        m_keystrokeMode = false;
        Q_EMIT keystrokeModeChanged(false);
        return false;
    }
    Q_EMIT valueTyped(valueText);
    m_listSaved = true;
    return true;
}

// ---- State changes ------------------------------------------------------------

void OnlineSession::send(const QString &bytes)
{
    if (m_port.PortOpen())
        m_port.Output(bytes);
}

void OnlineSession::showValue(const QString &valueText)
{
    m_value = valueText;
    Q_EMIT valueShown(valueText);
}

void OnlineSession::setValueColour(StatusColour colour)
{
    if (colour == m_valueColour)
        return;
    m_valueColour = colour;
    Q_EMIT valueColourChanged(colour);
}

void OnlineSession::setStatus(const QString &text, StatusColour colour)
{
    if (text == m_statusText && colour == m_statusColour)
        return;
    m_statusText = text;
    m_statusColour = colour;
    Q_EMIT statusChanged(text, colour);
}

void OnlineSession::setFirmware(const QString &caption)
{
    if (caption == m_firmware)
        return;
    m_firmware = caption;
    Q_EMIT firmwareChanged(caption);
}

void OnlineSession::showZeroReference(const std::optional<QString> &reference)
{
    if (reference == m_zeroReferenceShown)
        return;
    m_zeroReferenceShown = reference;
    updateControlStates();
}

void OnlineSession::changeModes(const std::function<void(DeviceModes &)> &change)
{
    change(m_modes);
    updateControlStates();
}

void OnlineSession::updateControlStates()
{
    QString zeroCaption = m_ctx.Text(637);
    if (m_zeroReferenceShown)
        zeroCaption += QStringLiteral(" (") + *m_zeroReferenceShown + QLatin1Char(')');
    ControlStates states = ControlStatesFor(m_modes, m_ctx, zeroCaption);
    if (states == m_controlStates)
        return;
    m_controlStates = std::move(states);
    Q_EMIT controlStatesChanged(m_controlStates);
}

void OnlineSession::listLine(const QString &line)
{
    // Once receiving has ended, what is still parsed is no longer taken in.
    if (m_ending)
        return;
    m_list->append(line);
    m_listSaved = false;
    Q_EMIT lineListed(line);
}

void OnlineSession::listDeviceValue(const QString &valueText, const QString &stamp)
{
    setCounter(m_counter + 1);
    listLine(DeviceListLine(m_counter, valueText, stamp));
}

void OnlineSession::setCounter(qint64 counter)
{
    m_counter = counter;
    Q_EMIT counterChanged(counter);
}

void OnlineSession::setWakeupActive(bool active)
{
    if (active && !m_wakeupTimer.isActive())
        m_wakeupTimer.start();
    else if (!active)
        m_wakeupTimer.stop();
}

void OnlineSession::writeLog(const QString &text, MonitoringEvent event)
{
    m_log.WriteMonitoringLog(text, event);
}

void OnlineSession::waitForAnswer(int milliseconds)
{
    m_answerWait(milliseconds);
}

// ---- A lost device --------------------------------------------------------------

void OnlineSession::portLost(const QString &reason)
{
    // What arrived before the loss is taken; a line it cut off is forgotten,
    // so it never merges with one that comes after the device returns.
    if (m_textLines) {
        takeTextLines(m_port.Input());
        m_textLines->reset();
    } else {
        m_receiver.parseLastOfLostLine(m_port.Input());
    }
    if (!m_reconnector->waiting())
        return; // the owner chose otherwise meanwhile
    const QString device = m_reconnector->device();
    Trace(m_ctx, QStringLiteral("Sub frmOnline.MSComm1: Gerät verloren, neuer Versuch jede Sekunde: ") + reason);
    Q_EMIT deviceLost(reason, device);
    if (monitoringRunning())
        writeLog(m_ctx.Text(841).arg(m_ctx.OnlinePort, device), MonitoringEvent::DeviceLost);
}

void OnlineSession::portBack()
{
    if (!m_port.PortOpen())
        return;
    Trace(m_ctx, QStringLiteral("Sub frmOnline.MSComm1: Gerät wieder da, %1 geöffnet nach %2 Versuchen")
                     .arg(m_port.device())
                     .arg(m_reconnector->attempts()));
    Q_EMIT deviceBack(m_port.device());
    if (monitoringRunning())
        writeLog(m_ctx.Text(842).arg(m_ctx.OnlinePort, m_port.device()), MonitoringEvent::DeviceRestored);
    if (m_ctx.OnlineProtocol != TelegramProtocol::Protocol2)
        return;
    if (!seriesRunning() && !monitoringRunning()) {
        command(DeviceCommand::Reset); // as at the start
        return;
    }
    // A reset would clear the zero offset under a running series or
    // monitoring, and its status reply would change the panel they set: the
    // device is only taken out of rest, as a series starts it; one that
    // stays silent gets the wake-up they send themselves.
    send(DeviceCommandBytes(DeviceCommand::QuietOff));
}
