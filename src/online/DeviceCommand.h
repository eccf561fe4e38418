// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

struct AppContext;

// The commands of the device control panel, numbered as its buttons
// cmdControl(0..12).
enum class DeviceCommand {
    RequestValue = 0,
    Reset = 1,
    QuietOn = 2,
    ActiveOn = 3,
    Off = 4,
    QuietOff = 5,
    ActiveOff = 6,
    StartSeries = 7,
    StopSeries = 8,
    Zero = 9,
    On = 10,
    StartMonitoring = 11,
    StopMonitoring = 12,
};
inline constexpr int DeviceCommandCount = 13;

// The bytes a command sends to the instrument; empty for the commands that
// send nothing themselves (the series and the monitoring).
QString DeviceCommandBytes(DeviceCommand command);
// "K070" NUL LF CR: switches the instrument on, also to wake it.
QString WakeupCommand();

// Colours of the status line and the value display: red 255, green 65280.
enum class StatusColour { Green, Red };

// Which of the two panels beside the device buttons is shown.
enum class ControlPanelChoice { Series, Monitoring };

// What the device and the session are doing, as far as it decides which
// command may be given.
struct DeviceModes
{
    bool resetting = false;
    bool quiet = true; // the instrument starts and resets into rest
    bool active = false;
    bool seriesRunning = false;
    bool monitoringRunning = false;
    ControlPanelChoice panel = ControlPanelChoice::Series;
    bool operator==(const DeviceModes &) const = default;
};

// Whether each command can be given, the caption of each, and whether the
// parts of the control panel take input.
struct ControlStates
{
    std::array<bool, DeviceCommandCount> enabled{};
    std::array<QString, DeviceCommandCount> caption;
    bool panelEnabled = true;       // the whole panel (not during a reset)
    bool panelSwitchEnabled = true; // series or monitoring panel
    bool intervalEnabled = true;    // the series interval
    bool monitoringInputsEnabled = true;

    bool isEnabled(DeviceCommand command) const { return enabled[size_t(command)]; }
    const QString &captionOf(DeviceCommand command) const { return caption[size_t(command)]; }
    bool operator==(const ControlStates &) const = default;
};

// The one table of what can be given in which mode: the device buttons only
// on the series panel while no series runs, each side of a toggle only while
// the instrument is in the other mode, start and stop of a series or a
// monitoring only while it is stopped or running. The captions are the
// language texts, ZERO's the one given (it may show the zero reference).
ControlStates ControlStatesFor(const DeviceModes &modes, const AppContext &ctx, const QString &zeroCaption);
