// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PortReconnector.h"

#include <QObject>
#include <QString>

#include <functional>

struct AppContext;
class ControlPanelLogic;
class SerialPort;
class TelegramReceiver;

// The online window's side of a lost device: the window, the list, the
// counter, a series and a monitoring all go on while the port waits for the
// device to return; the status panel says so, no message box stops an
// unattended run. Once the device is back the instrument of the second
// protocol gets its start-up commands again (while a series or a monitoring
// runs: only taken out of rest).
class OnlineReconnect final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineReconnect)

public:
    // Shows the text in the port panel, with the tool tip tip (empty: the
    // panel's usual one).
    using ShowPortStatus = std::function<void(const QString &text, const QString &tip)>;

    OnlineReconnect(AppContext &ctx, SerialPort &port, TelegramReceiver &receiver, ControlPanelLogic &controls,
                    ShowPortStatus showPortStatus, QObject *parent = nullptr);

    PortReconnector &reconnector() { return m_reconnector; }

private:
    void deviceLost(const QString &reason);
    void deviceBack();
    void showPortName();

    AppContext &m_ctx;
    SerialPort &m_port;
    TelegramReceiver &m_receiver;
    ControlPanelLogic &m_controls;
    ShowPortStatus m_showPortStatus;
    PortReconnector m_reconnector;
    bool m_showingLoss = false;
};
