// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineReconnect.h"

#include "AppContext.h"
#include "ControlPanelLogic.h"
#include "DeviceControl.h"
#include "SerialPort.h"
#include "TelegramReceiver.h"
#include "Trace.h"

namespace {

constexpr int ResetButton = 1;
constexpr int QuietOffButton = 5;

} // namespace

OnlineReconnect::OnlineReconnect(AppContext &ctx, SerialPort &port, TelegramReceiver &receiver,
                                 ControlPanelLogic &controls, ShowPortStatus showPortStatus, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_port(port)
    , m_receiver(receiver)
    , m_controls(controls)
    , m_showPortStatus(std::move(showPortStatus))
    , m_reconnector(port)
{
    // Queued: the loss may be noticed in the middle of a receive step, whose
    // text has to be parsed before what was left on the port.
    connect(&m_reconnector, &PortReconnector::waitingForDevice, this, &OnlineReconnect::deviceLost,
            Qt::QueuedConnection);
    connect(&m_reconnector, &PortReconnector::reconnected, this, &OnlineReconnect::deviceBack,
            Qt::QueuedConnection);
    connect(&m_reconnector, &PortReconnector::waitAbandoned, this, [this] {
        if (m_showingLoss)
            showPortName();
    });
}

void OnlineReconnect::showPortName()
{
    m_showingLoss = false;
    m_showPortStatus(m_ctx.OnlinePort, QString());
}

void OnlineReconnect::deviceLost(const QString &reason)
{
    m_receiver.parseLastOfLostLine(m_port.Input());
    if (!m_reconnector.waiting())
        return; // the owner chose otherwise meanwhile
    const QString device = m_reconnector.device();
    m_showingLoss = true;
    m_showPortStatus(m_ctx.Text(840).arg(m_ctx.OnlinePort), m_ctx.Text(844).arg(device) + QLatin1Char('\n') + reason);
    Trace(m_ctx, QStringLiteral("Sub frmOnline.MSComm1: Gerät verloren, neuer Versuch jede Sekunde: ") + reason);
    if (m_controls.monitor.Running())
        m_controls.log.WriteMonitoringLog(m_ctx.Text(841).arg(m_ctx.OnlinePort, device), MonitoringEvent::DeviceLost);
}

void OnlineReconnect::deviceBack()
{
    if (!m_port.PortOpen())
        return;
    showPortName();
    Trace(m_ctx, QStringLiteral("Sub frmOnline.MSComm1: Gerät wieder da, %1 geöffnet nach %2 Versuchen")
                     .arg(m_port.device())
                     .arg(m_reconnector.attempts()));
    if (m_controls.monitor.Running())
        m_controls.log.WriteMonitoringLog(m_ctx.Text(842).arg(m_ctx.OnlinePort, m_port.device()),
                                          MonitoringEvent::DeviceRestored);
    if (m_ctx.OnlineProtocol != QLatin1String("Protokoll_2"))
        return;
    if (!m_controls.series.Running() && !m_controls.monitor.Running()) {
        m_controls.cmdControl_Click(ResetButton); // as at the start
        return;
    }
    // A reset would clear the zero offset under a running series or
    // monitoring, and its status reply would change the panel they set: the
    // device is only taken out of rest, as a series starts it; one that
    // stays silent gets the wake-up they send themselves.
    m_port.Output(DeviceCommand(QuietOffButton));
}
