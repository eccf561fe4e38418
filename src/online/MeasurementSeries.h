// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

struct AppContext;
class DeviceControl;
class DevicePanel;
class TelegramReceiver;
struct SampleTiming;

// Lists the shown value at a fixed interval while cmdControl(8) is enabled,
// and wakes a silent device. One per online window.
class MeasurementSeries final
{
public:
    MeasurementSeries(AppContext &ctx, DevicePanel &panel, TelegramReceiver &receiver, DeviceControl &control,
                      SampleTiming &timing);
    Q_DISABLE_COPY_MOVE(MeasurementSeries)

    // cmdControl(7): starts with the interval of txtLumoIntervall, or says why not.
    void Start();
    // cmdControl(8)
    void Stop();
    // Every Timer2 tick after the receive step; does nothing unless a series runs.
    void SeriesStep();
    bool Running() const;

    // Longest accepted interval: seconds since midnight never reach more.
    static constexpr qint64 MaxInterval = 86400;

private:
    AppContext &m_ctx;
    DevicePanel &m_panel;
    TelegramReceiver &m_receiver;
    DeviceControl &m_control;
    SampleTiming &m_timing;
};
