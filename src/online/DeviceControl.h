// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;
class DevicePanel;
class TelegramReceiver;

// The bytes of the device command of cmdControl(index); empty for the buttons
// that send nothing themselves (7, 8, 11, 12).
QString DeviceCommand(int index);

// "K070" NUL LF CR: switches the instrument on.
QString WakeupCommand();

// The device buttons of the control panel (cmdControl 0..6, 9 and 10), the
// end of a reset and the wake-up command. One per online window.
class DeviceControl final
{
public:
    DeviceControl(AppContext &ctx, DevicePanel &panel, TelegramReceiver &receiver);
    Q_DISABLE_COPY_MOVE(DeviceControl)

    // Sends the command of a device button and adjusts the others; indices
    // of the series and the monitoring are not handled here.
    void cmdControl_Click(int index);
    // 2.5 s after a reset.
    void TimerReset_Timer();
    // Every minute while the monitoring misses values.
    void TimerWakup_Timer();

    // Adds a device value to the measurement list, numbered by the receiver's counter.
    void ListValue(const QString &valueText, const QString &stamp);

private:
    void RequestValue();
    void Reset();

    AppContext &m_ctx;
    DevicePanel &m_panel;
    TelegramReceiver &m_receiver;
};
