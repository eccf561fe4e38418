// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AppContext.h"
#include "ControlPanelLogic.h"
#include "FakeSeams.h"
#include "RecordingDevicePanel.h"
#include "TelegramReceiver.h"

#include <cmath>
#include <optional>

// An online window of the second protocol with its control panel logic, a
// settable clock and the real telegram receiver; language text n reads "Tn".
struct ControlPanelFixture
{
    ControlPanelFixture()
    {
        ctx.OnlineProtocol = QStringLiteral("Protokoll_2");
        ctx.ProgramDirectory = QStringLiteral("/opt/tavo");
        for (int n = 600; n < 700; ++n)
            ctx.LangText[std::size_t(n)] = QStringLiteral("T%1").arg(n);
        ctx.LangText[811] = QStringLiteral("T811");
        panel.onControlClick = [this](int index) { logic.cmdControl_Click(index); };
    }

    // The instrument sends a measured value (one decimal, as it measures).
    void receive(double millimetres)
    {
        const long tenths = std::lround(millimetres * 10);
        receiver.parse(QStringLiteral("dmm%1%2\n\r")
                           .arg(tenths < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(std::labs(tenths), 4, 10, QLatin1Char('0')));
    }

    // One Timer2 tick 250 ms after the last.
    void tick()
    {
        fakes.clock.advanceSeconds(0.25);
        receiver.parse(QString());
        logic.Timer2Step();
    }

    // Ticks for the given seconds; the instrument sends value on each tick when given.
    void run(double seconds, std::optional<double> value = std::nullopt)
    {
        for (int i = 0; i < int(std::lround(seconds * 4)); ++i) {
            if (value)
                receive(*value);
            tick();
        }
    }

    void setTime(const QTime &time) { fakes.clock.set(QDateTime(QDate(2026, 3, 8), time)); }

    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    RecordingDevicePanel panel;
    TelegramReceiver receiver{ctx, panel};
    ControlPanelLogic logic{ctx, panel, receiver};
};
