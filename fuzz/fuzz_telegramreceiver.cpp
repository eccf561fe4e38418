// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The online receiver with every protocol, cut into polling steps as the
// input says. First byte: protocol and options; second: how to cut. A stream
// of at most 50 characters can never meet the discard rule, so there the
// cut one must show exactly what the whole one shows.
#include "AppContext.h"
#include "FakeSeams.h"
#include "TelegramReceiver.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Keeps what the receiver finds, in order.
class RecordingHandler final : public TelegramHandler
{
public:
    void listValueReceived(const QString &text) override { events << QStringLiteral("list:") + text; }
    void zeroOffsetReported(bool active) override { events << QStringLiteral("zero:%1").arg(active); }
    void deviceValueReceived(const QString &text) override { events << QStringLiteral("value:") + text; }
    void statusReplyReceived(const std::optional<QString> &version) override
    {
        events << QStringLiteral("status:") + version.value_or(QStringLiteral("-"));
    }
    void switchedOffReported() override { events << QStringLiteral("off"); }
    void acknowledgeValue() override { events << QStringLiteral("ack"); }
    void letEventsRun() override {}

    QStringList events;
};

QStringList Run(uint8_t options, const QStringList &pieces)
{
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    const TelegramProtocol protocols[] = {TelegramProtocol::Protocol1, TelegramProtocol::Protocol2,
                                          TelegramProtocol::Protocol3, TelegramProtocol::None};
    ctx.OnlineProtocol = protocols[options & 3];
    ctx.NoAck = options & 4;
    ctx.DecimalChar = options & 8 ? QStringLiteral(".") : QStringLiteral(",");
    ctx.ThousandsSeparator = options & 16 ? QString() : (options & 8 ? QStringLiteral(",") : QStringLiteral("."));
    RecordingHandler handler;
    TelegramReceiver receiver(ctx, handler);
    for (const QString &piece : pieces)
        receiver.parse(piece);
    return handler.events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t options = data[0];
    const uint8_t cutting = data[1];
    const QString stream = QString::fromLatin1(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    // Piece lengths 1..(cutting + 1), varied along the stream.
    const qsizetype longest = qsizetype(cutting) + 1;
    QStringList pieces;
    for (qsizetype at = 0, step = 0; at < stream.size(); ++step) {
        const qsizetype length = 1 + (step * 7 + cutting) % longest;
        pieces << stream.mid(at, length);
        at += length;
    }
    const QStringList cut = Run(options, pieces);
    if (stream.size() <= TelegramReceiver::MaxBufferLength && cut != Run(options, {stream}))
        __builtin_trap();
    return 0;
}
