// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TelegramReceiver.h"

#include "AppContext.h"
#include "TextRoutines.h"

#include <algorithm>
#include <cmath>

namespace {

const QChar Stx(0x02);
const QChar Cr(0x0D);

// A closing CR before this (1-based) position ends a telegram too short to hold a value.
constexpr qsizetype MinClosingPosition = 9;
// Protocol 3 values get at least this many integer places.
constexpr int Protocol3Width = 5;
// The most integer places the fixed-width formatter provides.
constexpr int FormatterMaxWidth = 12;

const QString LfCr = QStringLiteral("\n\r");

// A status reply shorter than this carries no version. The step's whole text
// was measured once and held the "GR" echo before the reply; the reply alone
// is measured now, so a cut between the two cannot change the answer.
constexpr qsizetype MinStatusReplyLength = 21;

QString WithoutLfCrPairs(QString text)
{
    return text.remove(LfCr);
}

// Integer places the formatter needs to show value with decimals without
// cutting digits: the digits of a non-zero integer part, the group
// characters between them and one for a sign.
int IntegerPlaces(double value, int decimals, bool grouped)
{
    QString rounded = RoundHalfEvenText(value, decimals);
    int places = 0;
    if (rounded.startsWith(QLatin1Char('-'))) {
        rounded.remove(0, 1);
        places = 1;
    }
    const qsizetype point = rounded.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? rounded : rounded.left(point);
    if (integer != QLatin1String("0")) {
        const int digits = int(integer.size());
        places += digits;
        if (grouped)
            places += (digits - 1) / 3;
    }
    return places;
}

} // namespace

TelegramReceiver::TelegramReceiver(const AppContext &ctx, TelegramHandler &handler)
    : m_ctx(ctx)
    , m_handler(handler)
{
}

void TelegramReceiver::parseLastOfLostLine(const QString &arrived)
{
    parse(arrived);
    ReceiveBuffer.clear();
}

void TelegramReceiver::parse(const QString &arrived)
{
    ReceiveBuffer += arrived;
    if (!ReceiveBuffer.isEmpty()) {
        switch (m_ctx.OnlineProtocol) {
        case TelegramProtocol::Protocol1: ParseProtocol1(); break;
        case TelegramProtocol::Protocol2: ParseProtocol2(); break;
        case TelegramProtocol::Protocol3: ParseProtocol3(); break;
        case TelegramProtocol::TextLines: // read by their own protocol
        case TelegramProtocol::None: break;
        }
    }
    if (ReceiveBuffer.size() > MaxBufferLength)
        ReceiveBuffer.clear();
}

// CR LF framed text. Every complete telegram of the buffer is taken, so values
// that arrive together are not discarded by the length rule.
void TelegramReceiver::ParseProtocol1()
{
    for (;;) {
        const qsizetype p1 = ReceiveBuffer.indexOf(Cr);
        if (p1 < 0)
            return;
        const qsizetype p2 = ReceiveBuffer.indexOf(Cr, p1 + 1);
        if (p2 < 0)
            return;
        if (p2 + 1 < MinClosingPosition) {
            // Too short for a value, and no later character can change that:
            // skip it so the telegrams behind it are not blocked.
            ReceiveBuffer.remove(0, p2);
            continue;
        }
        WorkText = ReceiveBuffer.mid(p1 + 2, std::max<qsizetype>(0, p2 - p1 - 2));
        const qsizetype q = WorkText.indexOf(QLatin1String("mm"));
        if (q >= 0)
            WorkText.insert(q, QLatin1Char(' '));
        // The closing CR opens the next telegram.
        ReceiveBuffer.remove(0, p2);
        m_handler.listValueReceived(WorkText);
    }
}

// Telegrams that arrived together are taken one by one, each ended by its
// LF CR: taken as one text, a value would sweep away a status reply behind it
// (the firmware line never showed while values flowed) and a reply behind a
// value would be read as the value's field. A line is judged only once its
// LF CR has arrived, so where the polling steps cut it never matters; what
// follows the last LF CR waits for the next step.
void TelegramReceiver::ParseProtocol2()
{
    QString pending = ReceiveBuffer;
    ReceiveBuffer.clear();
    for (;;) {
        const qsizetype stop = pending.indexOf(LfCr);
        if (stop < 0) {
            ReceiveBuffer += pending;
            return;
        }
        ReceiveBuffer += pending.left(stop + LfCr.size());
        pending.remove(0, stop + LfCr.size());
        ParseProtocol2Telegram();
    }
}

void TelegramReceiver::ParseProtocol2Telegram()
{
    // A field whose line end has arrived is complete, however short.
    if (ReceiveBuffer.contains(QLatin1String("dmm")))
        ParseDmm();
    if (ReceiveBuffer.contains(QLatin1String("LASEMP")))
        ParseLasemp();
    if (ReceiveBuffer.contains(QLatin1String("K0B0"))) {
        ReceiveBuffer.clear();
        m_handler.switchedOffReported();
    }
    // The device's echoes of the control commands are discarded.
    for (const char *echo : {"FR", "C", "GR", "K"}) {
        if (ReceiveBuffer.contains(QLatin1String(echo)))
            ReceiveBuffer.clear();
    }
}

void TelegramReceiver::ParseDmm()
{
    WorkText = WithoutLfCrPairs(QLatin1Char('|') + ReceiveBuffer + QLatin1Char('|'));
    if (WorkText.size() >= 9) {
        m_handler.zeroOffsetReported(WorkText.contains(QLatin1Char('Z')));
        const QString field = WorkText.mid(WorkText.size() - 9, 8);
        const QString valueText = field.mid(3, 4) + QLatin1Char('.') + field.at(7) + QStringLiteral(" mm ");
        if (valueText.startsWith(QLatin1Char('+')) || valueText.startsWith(QLatin1Char('-')))
            m_handler.deviceValueReceived(valueText);
    }
    ReceiveBuffer.clear();
}

void TelegramReceiver::ParseLasemp()
{
    // The reply from its keyword on: what came before it in the step (an
    // echo, a rest of a line end) does not make it long enough.
    WorkText = WithoutLfCrPairs(ReceiveBuffer);
    WorkText.remove(0, WorkText.indexOf(QLatin1String("LASEMP")));
    std::optional<QString> version;
    if (WorkText.size() >= MinStatusReplyLength) {
        const qsizetype v = WorkText.indexOf(QLatin1String(" V"));
        if (v >= 0)
            version = WorkText.mid(v + 1);
    }
    ReceiveBuffer.clear();
    m_handler.statusReplyReceived(version);
}

// STX ... CR framed values, each acknowledged. Every complete telegram of the
// buffer is taken; an STX inside a frame starts it anew (the text before it
// was a broken telegram), and what follows the last frame is kept from its
// STX on, so a telegram that arrived with the previous one is not lost.
void TelegramReceiver::ParseProtocol3()
{
    for (;;) {
        const qsizetype first = ReceiveBuffer.indexOf(Stx);
        if (first < 0)
            return;
        // A frame is measured from its STX: noise before it, which a step
        // may or may not have cleared already, must not make it long enough.
        ReceiveBuffer.remove(0, first);
        const qsizetype c = ReceiveBuffer.indexOf(Cr, 1);
        if (c < 0)
            return;
        const qsizetype s = ReceiveBuffer.lastIndexOf(Stx, c);
        const bool tooShort = c + 1 < MinClosingPosition;
        const QString content = ReceiveBuffer.mid(s + 1, c - s - 1);
        ReceiveBuffer.remove(0, c + 1);
        const qsizetype next = ReceiveBuffer.indexOf(Stx);
        if (next < 0)
            ReceiveBuffer.clear();
        else
            ReceiveBuffer.remove(0, next);
        if (tooShort)
            continue; // a complete frame too short for a value

        const QString valueText = Protocol3Value(content);
        if (!m_ctx.NoAck)
            m_handler.acknowledgeValue();
        m_handler.letEventsRun();
        m_handler.listValueReceived(valueText);
    }
}

QString TelegramReceiver::Protocol3Value(const QString &content) const
{
    const qsizetype q = content.indexOf(QLatin1String("mm"));
    if (q < 0)
        return content;
    const QString numberText = q > 2 ? content.mid(2, q - 2) : QString();
    const int decimals = numberText.contains(QLatin1Char('.')) ? 1 : 0;
    const float value = float(LeadingNumber(numberText));
    if (!std::isfinite(value))
        return content; // beyond any number the instrument can measure
    // Widen rather than cut the leading digits of a large value.
    const int places = IntegerPlaces(value, decimals, !m_ctx.ThousandsSeparator.isEmpty());
    if (places > FormatterMaxWidth)
        return content;
    const int width = std::max(Protocol3Width, places);
    return content.left(2) + QLatin1Char(' ')
        + FormatFixed(value, width, decimals, m_ctx.DecimalChar, m_ctx.ThousandsSeparator)
        + QStringLiteral(" mm");
}
