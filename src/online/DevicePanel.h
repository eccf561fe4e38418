// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "OnlineWindow.h"

#include <QString>

// Colours of the status line and the value display: red 255, green 65280.
enum class StatusColour { Green, Red };

// What the device control, the measurement series and the monitoring drive on
// the online window, beyond what the telegram receiver needs. The window
// implements it; tests record it.
class DevicePanel : public OnlineWindow
{
public:
    // cmdControl(0..12)
    virtual bool isControlEnabled(int index) const = 0;
    virtual void setControlEnabled(int index, bool enabled) = 0;
    virtual void setControlCaption(int index, const QString &caption) = 0;
    // The device control panel frmControl(1) as a whole.
    virtual void setDevicePanelEnabled(bool enabled) = 0;
    // Both OptionLumo buttons.
    virtual void setPanelSwitchEnabled(bool enabled) = 0;

    // The status line lblOnline(9).
    virtual QString statusLine() const = 0;
    virtual void setStatusLine(const QString &text) = 0;
    virtual void setStatusColour(StatusColour colour) = 0;

    // The value display: txtAnzeige and the large display's label.
    virtual QString valueText() const = 0;
    virtual void clearValue() = 0;
    virtual void setValueColour(StatusColour colour) = 0;

    // txtLumoIntervall
    virtual QString intervalText() const = 0;
    virtual void setIntervalText(const QString &text) = 0;
    virtual void setIntervalEnabled(bool enabled) = 0;

    // txtLumoGrenze(0..4)
    virtual QString limitText(int index) const = 0;
    virtual void setLimitText(int index, const QString &text) = 0;
    virtual void focusLimit(int index) = 0;
    // txtLumoAktion(0..4) and txtLogfile
    virtual QString actionText(int index) const = 0;
    virtual QString logFileText() const = 0;
    virtual void setLogFileText(const QString &text) = 0;
    // The monitoring inputs and test buttons, frmLumoUeberwachung2.
    virtual void setMonitoringInputsEnabled(bool enabled) = 0;

    // TimerReset (2.5 s, one shot) and TimerWakup (60 s, repeating).
    virtual void setResetTimerActive(bool active) = 0;
    virtual void setWakeupTimerActive(bool active) = 0;

    // Waits the given time while pending events (the Timer2 ticks) run.
    virtual void waitHandlingEvents(int milliseconds) = 0;
};
