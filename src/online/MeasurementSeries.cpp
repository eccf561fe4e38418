// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementSeries.h"

#include "AppContext.h"
#include "DeviceControl.h"
#include "DevicePanel.h"
#include "MeasurementLine.h"
#include "SampleTiming.h"
#include "TelegramReceiver.h"
#include "TextRoutines.h"

namespace {

constexpr int RequestButton = 0;
constexpr int ResetButton = 1;
constexpr int QuietOnButton = 2;
constexpr int ActiveOnButton = 3;
constexpr int OffButton = 4;
constexpr int QuietOffButton = 5;
constexpr int ActiveOffButton = 6;
constexpr int StartButton = 7;
constexpr int StopButton = 8;
constexpr int ZeroButton = 9;

// A value older than this shows the no-value status.
constexpr double FreshSeconds = 1;
// A device silent for this long gets the wake-up command.
constexpr double WakeupSeconds = 60;
// Set back by this after a wake-up, so the next follows about a minute later.
constexpr double WakeupRestartSeconds = 2;

// The interval text (with "." as decimal point) as whole seconds, halves to
// even; a number too large for a whole count reads as above a day.
qint64 IntervalSeconds(const QString &text)
{
    bool found = false;
    const double seconds = LeadingNumber(text, &found);
    if (!found) {
        // Digits no double holds are far above a day.
        const QString trimmed = text.trimmed();
        const qsizetype first = trimmed.startsWith(QLatin1Char('+')) ? 1 : 0;
        return first < trimmed.size() && trimmed.at(first).isDigit() ? MeasurementSeries::MaxInterval + 1 : 0;
    }
    bool ok = false;
    const qint64 whole = RoundHalfEvenText(seconds, 0).toLongLong(&ok);
    if (!ok)
        return seconds > 0 ? MeasurementSeries::MaxInterval + 1 : 0;
    return whole;
}

} // namespace

MeasurementSeries::MeasurementSeries(AppContext &ctx, DevicePanel &panel, TelegramReceiver &receiver,
                                     DeviceControl &control, SampleTiming &timing)
    : m_ctx(ctx)
    , m_panel(panel)
    , m_receiver(receiver)
    , m_control(control)
    , m_timing(timing)
{
}

void MeasurementSeries::Start()
{
    // The box shows the text as it is read, also when the interval is refused.
    const QString text = ReplaceText(m_panel.intervalText(), QStringLiteral(","), QStringLiteral("."));
    m_panel.setIntervalText(text);
    const qint64 interval = IntervalSeconds(text);
    if (interval < 1 || interval > MaxInterval) {
        m_ctx.messages().show(m_ctx.Text(interval < 1 ? 644 : 811), MsgButtons::Ok);
        return;
    }
    m_timing.SeriesInterval = interval;
    m_panel.setIntervalText(QString::number(m_timing.SeriesInterval));
    m_panel.setPanelSwitchEnabled(false);
    m_panel.setIntervalEnabled(false);
    m_panel.controlClick(QuietOffButton);
    for (const int index : {RequestButton, ResetButton, QuietOnButton, ActiveOnButton, OffButton, QuietOffButton,
                            ActiveOffButton, StartButton, ZeroButton})
        m_panel.setControlEnabled(index, false);
    m_panel.setControlEnabled(StopButton, true);
    m_panel.setStatusLine(m_ctx.Text(645));
    m_receiver.LastValueSeconds = float(m_ctx.clock().secondsSinceMidnight());
    m_panel.setStatusColour(StatusColour::Green);
    m_panel.setValueColour(StatusColour::Green);
}

void MeasurementSeries::Stop()
{
    for (const int index : {RequestButton, ResetButton, QuietOnButton, ActiveOnButton, OffButton, ActiveOffButton,
                            StartButton, ZeroButton})
        m_panel.setControlEnabled(index, true);
    m_panel.setControlEnabled(QuietOffButton, false);
    m_panel.setControlEnabled(StopButton, false);
    m_panel.setIntervalEnabled(true);
    m_panel.setStatusLine(QString());
    m_panel.setStatusColour(StatusColour::Green);
    m_panel.setPanelSwitchEnabled(true);
}

bool MeasurementSeries::Running() const
{
    return m_panel.isControlEnabled(StopButton);
}

void MeasurementSeries::SeriesStep()
{
    if (!Running())
        return;
    const double now = m_timing.Now(m_ctx.clock());

    const double valueAge = SecondsSince(m_receiver.LastValueSeconds, now);
    if (valueAge > FreshSeconds) {
        m_panel.setStatusLine(m_ctx.Text(646) + QLatin1Char('\r') + m_receiver.LastValueStamp);
        m_panel.setStatusColour(StatusColour::Red);
        m_panel.clearValue();
        if (valueAge > WakeupSeconds) {
            m_control.TimerWakup_Timer();
            m_receiver.LastValueSeconds = float(now - WakeupRestartSeconds);
        }
    } else {
        m_panel.setStatusLine(m_ctx.Text(645));
        m_panel.setStatusColour(StatusColour::Green);
    }

    if (now > m_timing.LastSampleSeconds + double(m_timing.SeriesInterval)) {
        const QString value = m_panel.valueText();
        if (value.isEmpty()) {
            // Try again on the next tick.
            m_timing.LastSampleSeconds = now - double(m_timing.SeriesInterval) - 1;
            return;
        }
        m_control.ListValue(value, TimeStamp(m_ctx.clock()));
        m_timing.LastSampleSeconds = now;
    }
}
