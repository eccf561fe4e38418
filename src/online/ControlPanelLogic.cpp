// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlPanelLogic.h"

namespace {

enum Control { SeriesStart = 7, SeriesStop = 8, MonitoringStart = 11, MonitoringStop = 12 };

} // namespace

ControlPanelLogic::ControlPanelLogic(AppContext &ctx, DevicePanel &panel, TelegramReceiver &receiver)
    : control(ctx, panel, receiver)
    , series(ctx, panel, receiver, control, timing)
    , log(ctx, panel)
    , actions(ctx, panel, log)
    , monitor(ctx, panel, receiver, actions, log, timing)
{
}

void ControlPanelLogic::cmdControl_Click(int index)
{
    switch (index) {
    case SeriesStart: series.Start(); break;
    case SeriesStop: series.Stop(); break;
    case MonitoringStart: monitor.Start(); break;
    case MonitoringStop: monitor.Stop(); break;
    default: control.cmdControl_Click(index); break;
    }
}

void ControlPanelLogic::cmdActionTest_Click(int index)
{
    actions.cmdActionTest_Click(index);
}

void ControlPanelLogic::TimerReset_Timer()
{
    control.TimerReset_Timer();
}

void ControlPanelLogic::TimerWakup_Timer()
{
    control.TimerWakup_Timer();
}

void ControlPanelLogic::Timer2Step()
{
    series.SeriesStep();
    monitor.MonitoringStep();
}
