// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceControl.h"

#include "AppContext.h"
#include "DevicePanel.h"
#include "MeasurementLine.h"
#include "TelegramReceiver.h"

#include <initializer_list>

namespace {

// The device answers a request within this time; the wait lets Timer2 receive it.
constexpr int RequestAnswerMilliseconds = 1000;

enum Control {
    RequestButton = 0,
    ResetButton = 1,
    QuietOnButton = 2,
    ActiveOnButton = 3,
    OffButton = 4,
    QuietOffButton = 5,
    ActiveOffButton = 6,
    ZeroButton = 9,
    OnButton = 10,
};

void SetEnabled(DevicePanel &panel, std::initializer_list<int> indices, bool enabled)
{
    for (const int index : indices)
        panel.setControlEnabled(index, enabled);
}

// The two toggles: pressing one side offers the other.
struct Toggle
{
    int pressed;
    std::initializer_list<int> offered;
};

constexpr Toggle Toggles[] = {
    {QuietOnButton, {RequestButton, QuietOffButton}},
    {QuietOffButton, {QuietOnButton}},
    {ActiveOnButton, {ActiveOffButton}},
    {ActiveOffButton, {ActiveOnButton}},
};

} // namespace

QString DeviceCommand(int index)
{
    const QString lfCr = QStringLiteral("\n\r");
    const QString nulLfCr = QChar(0) + lfCr;
    switch (index) {
    case RequestButton: return QStringLiteral("M") + lfCr;
    case ResetButton: return QStringLiteral("GR") + lfCr;
    case QuietOnButton: return QStringLiteral("FR1") + lfCr;
    case ActiveOnButton: return QStringLiteral("FA1") + lfCr;
    case OffButton: return QStringLiteral("K0B0") + nulLfCr;
    case QuietOffButton: return QStringLiteral("FR0") + lfCr;
    case ActiveOffButton: return QStringLiteral("FA0") + lfCr;
    case ZeroButton: return QStringLiteral("K130") + nulLfCr;
    case OnButton: return QStringLiteral("K070") + nulLfCr;
    default: return QString();
    }
}

QString WakeupCommand()
{
    return DeviceCommand(OnButton);
}

DeviceControl::DeviceControl(AppContext &ctx, DevicePanel &panel, TelegramReceiver &receiver)
    : m_ctx(ctx)
    , m_panel(panel)
    , m_receiver(receiver)
{
}

void DeviceControl::cmdControl_Click(int index)
{
    if (index == RequestButton) {
        RequestValue();
        return;
    }
    if (index == ResetButton) {
        Reset();
        return;
    }
    const QString command = DeviceCommand(index);
    if (command.isEmpty())
        return; // the series and the monitoring have their own handlers
    m_panel.writeToPort(command);
    for (const Toggle &toggle : Toggles) {
        if (toggle.pressed == index) {
            SetEnabled(m_panel, toggle.offered, true);
            m_panel.setControlEnabled(index, false);
        }
    }
}

void DeviceControl::RequestValue()
{
    // The device is asked only while "Ruhe aus" is offered; otherwise the
    // request lists the value shown.
    if (m_panel.isControlEnabled(QuietOffButton)) {
        m_panel.writeToPort(DeviceCommand(RequestButton));
        m_panel.waitHandlingEvents(RequestAnswerMilliseconds);
    }
    // The value display, not the receiver's working copy: that still holds
    // the raw telegram.
    ListValue(m_panel.valueText(), m_receiver.LastValueStamp);
}

void DeviceControl::Reset()
{
    m_panel.writeToPort(DeviceCommand(ResetButton));
    SetEnabled(m_panel, {RequestButton, ActiveOnButton, QuietOffButton, ZeroButton}, true);
    SetEnabled(m_panel, {QuietOnButton, ActiveOffButton}, false);
    m_panel.setZeroCaption(m_ctx.Text(637));
    m_panel.setResetTimerActive(true);
    m_panel.setDevicePanelEnabled(false);
    m_panel.setStatusLine(m_ctx.Text(648));
}

void DeviceControl::TimerReset_Timer()
{
    m_panel.setResetTimerActive(false);
    m_panel.setDevicePanelEnabled(true);
    m_panel.controlClick(QuietOffButton);
    m_panel.setStatusLine(QString());
}

void DeviceControl::TimerWakup_Timer()
{
    m_panel.writeToPort(WakeupCommand());
}

void DeviceControl::ListValue(const QString &valueText, const QString &stamp)
{
    ++m_receiver.MeasurementCounter;
    m_panel.setCounterPanel(QString::number(m_receiver.MeasurementCounter));
    m_panel.appendListLine(DeviceListLine(m_receiver.MeasurementCounter, valueText, stamp));
    m_receiver.ListSaved = false;
    m_panel.setOffCaption(m_ctx.Text(632));
}
