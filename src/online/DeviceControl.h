// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DeviceCommand.h"

#include <QtGlobal>

class OnlineSession;

// The device commands of the second protocol: the bytes, the modes they
// put the instrument in, the request of one value, the reset with its end,
// and the wake-up.
class DeviceControl final
{
public:
    explicit DeviceControl(OnlineSession &session);
    Q_DISABLE_COPY_MOVE(DeviceControl)

    // A device command; the series and the monitoring have their own.
    void give(DeviceCommand command);
    // After a reset, after a status reply and at a series start the
    // instrument is taken out of rest.
    void leaveRest();
    // 2.5 s after a reset.
    void resetEnded();
    void wakeUp();

private:
    void requestValue();
    void reset();

    OnlineSession &m_session;
};
