// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DeviceControl.h"
#include "LimitMonitor.h"
#include "MeasurementSeries.h"
#include "MonitoringActions.h"
#include "MonitoringLog.h"
#include "SampleTiming.h"

// Everything behind the device control panel frmControl(1), wired together:
// the online window forwards its button and timer events here.
class ControlPanelLogic final
{
public:
    ControlPanelLogic(AppContext &ctx, DevicePanel &panel, TelegramReceiver &receiver);
    Q_DISABLE_COPY_MOVE(ControlPanelLogic)

    // cmdControl(0..12)
    void cmdControl_Click(int index);
    // cmdActionTest(0..5)
    void cmdActionTest_Click(int index);
    void TimerReset_Timer();
    void TimerWakup_Timer();
    // The rest of a Timer2 tick, after the receive step.
    void Timer2Step();

    SampleTiming timing;
    DeviceControl control;
    MeasurementSeries series;
    MonitoringLog log;
    MonitoringActions actions;
    LimitMonitor monitor;
};
