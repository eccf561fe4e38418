// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceControl.h"

#include "AppContext.h"
#include "OnlineSession.h"

namespace {

// The device answers a request within this time; the wait lets the receive
// steps take the answer.
constexpr int RequestAnswerMilliseconds = 1000;

} // namespace

DeviceControl::DeviceControl(OnlineSession &session)
    : m_session(session)
{
}

void DeviceControl::give(DeviceCommand command)
{
    switch (command) {
    case DeviceCommand::RequestValue: requestValue(); return;
    case DeviceCommand::Reset: reset(); return;
    case DeviceCommand::QuietOff: leaveRest(); return;
    case DeviceCommand::QuietOn:
    case DeviceCommand::ActiveOn:
    case DeviceCommand::ActiveOff: {
        m_session.send(DeviceCommandBytes(command));
        m_session.changeModes([command](DeviceModes &modes) {
            if (command == DeviceCommand::QuietOn)
                modes.quiet = true;
            else
                modes.active = command == DeviceCommand::ActiveOn;
        });
        return;
    }
    case DeviceCommand::Off:
    case DeviceCommand::Zero:
    case DeviceCommand::On: m_session.send(DeviceCommandBytes(command)); return;
    case DeviceCommand::StartSeries:
    case DeviceCommand::StopSeries:
    case DeviceCommand::StartMonitoring:
    case DeviceCommand::StopMonitoring: return;
    }
}

void DeviceControl::leaveRest()
{
    m_session.send(DeviceCommandBytes(DeviceCommand::QuietOff));
    m_session.changeModes([](DeviceModes &modes) { modes.quiet = false; });
}

void DeviceControl::requestValue()
{
    // A resting instrument is asked; one that sends by itself has its value
    // on the display already.
    if (m_session.quietMode()) {
        m_session.send(DeviceCommandBytes(DeviceCommand::RequestValue));
        m_session.waitForAnswer(RequestAnswerMilliseconds);
    }
    // The value display, not the receiver's working copy: that still holds
    // the raw telegram.
    m_session.listDeviceValue(m_session.currentValue(), m_session.m_last.stamp);
}

void DeviceControl::reset()
{
    m_session.send(DeviceCommandBytes(DeviceCommand::Reset));
    m_session.showZeroReference(std::nullopt);
    m_session.m_resetTimer.start();
    m_session.changeModes([](DeviceModes &modes) {
        modes.resetting = true;
        modes.quiet = true;
        modes.active = false;
    });
    m_session.setStatus(m_session.m_ctx.Text(648), m_session.statusColour());
}

void DeviceControl::resetEnded()
{
    m_session.m_resetTimer.stop();
    m_session.changeModes([](DeviceModes &modes) { modes.resetting = false; });
    leaveRest();
    m_session.setStatus(QString(), m_session.statusColour());
}

void DeviceControl::wakeUp()
{
    m_session.send(WakeupCommand());
}
