// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceCommand.h"

#include "AppContext.h"

QString DeviceCommandBytes(DeviceCommand command)
{
    const QString lfCr = QStringLiteral("\n\r");
    const QString nulLfCr = QChar(0) + lfCr;
    switch (command) {
    case DeviceCommand::RequestValue: return QStringLiteral("M") + lfCr;
    case DeviceCommand::Reset: return QStringLiteral("GR") + lfCr;
    case DeviceCommand::QuietOn: return QStringLiteral("FR1") + lfCr;
    case DeviceCommand::ActiveOn: return QStringLiteral("FA1") + lfCr;
    case DeviceCommand::Off: return QStringLiteral("K0B0") + nulLfCr;
    case DeviceCommand::QuietOff: return QStringLiteral("FR0") + lfCr;
    case DeviceCommand::ActiveOff: return QStringLiteral("FA0") + lfCr;
    case DeviceCommand::Zero: return QStringLiteral("K130") + nulLfCr;
    case DeviceCommand::On: return QStringLiteral("K070") + nulLfCr;
    case DeviceCommand::StartSeries:
    case DeviceCommand::StopSeries:
    case DeviceCommand::StartMonitoring:
    case DeviceCommand::StopMonitoring: break;
    }
    return QString();
}

QString WakeupCommand()
{
    return DeviceCommandBytes(DeviceCommand::On);
}

ControlStates ControlStatesFor(const DeviceModes &modes, const AppContext &ctx, const QString &zeroCaption)
{
    static constexpr int CaptionTexts[DeviceCommandCount] = {629, 631, 633, 635, 632, 634, 636,
                                                             638, 639, 637, 647, 650, 651};
    ControlStates states;
    for (int i = 0; i < DeviceCommandCount; ++i)
        states.caption[size_t(i)] = ctx.Text(CaptionTexts[i]);
    states.caption[size_t(DeviceCommand::Zero)] = zeroCaption;

    const bool device = modes.panel == ControlPanelChoice::Series && !modes.seriesRunning;
    const auto set = [&](DeviceCommand command, bool enabled) { states.enabled[size_t(command)] = enabled; };
    for (DeviceCommand command : {DeviceCommand::RequestValue, DeviceCommand::Reset, DeviceCommand::Off,
                                  DeviceCommand::Zero, DeviceCommand::On})
        set(command, device);
    set(DeviceCommand::QuietOn, device && !modes.quiet);
    set(DeviceCommand::QuietOff, device && modes.quiet);
    set(DeviceCommand::ActiveOn, device && !modes.active);
    set(DeviceCommand::ActiveOff, device && modes.active);
    set(DeviceCommand::StartSeries, !modes.seriesRunning);
    set(DeviceCommand::StopSeries, modes.seriesRunning);
    set(DeviceCommand::StartMonitoring, !modes.monitoringRunning);
    set(DeviceCommand::StopMonitoring, modes.monitoringRunning);

    states.panelEnabled = !modes.resetting;
    states.panelSwitchEnabled = !modes.seriesRunning && !modes.monitoringRunning;
    states.intervalEnabled = !modes.seriesRunning;
    states.monitoringInputsEnabled = !modes.monitoringRunning;
    return states;
}
