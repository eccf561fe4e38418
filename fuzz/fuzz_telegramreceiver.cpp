// The online receiver with every protocol, cut into polling steps as the
// input says. First byte: protocol and options; second: how to cut. A stream
// of at most 50 characters can never meet the discard rule, so there the
// cut one must show exactly what the whole one shows.
#include "AppContext.h"
#include "FakeSeams.h"
#include "OnlineWindow.h"
#include "TelegramReceiver.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Keeps what the window is told, in order.
class RecordingOnlineWindow final : public OnlineWindow
{
public:
    void showValue(const QString &text) override { events << QStringLiteral("show:") + text; }
    bool sendMode() const override { return send; }
    bool sendValueAsKeys(const QString &text) override
    {
        events << QStringLiteral("keys:") + text;
        return true;
    }
    void appendListLine(const QString &line) override { events << QStringLiteral("list:") + line; }
    void setCounterPanel(const QString &text) override { events << QStringLiteral("panel:") + text; }
    QString zeroCaption() const override { return zero; }
    void setZeroCaption(const QString &caption) override
    {
        zero = caption;
        events << QStringLiteral("zero:") + caption;
    }
    void setOffCaption(const QString &caption) override { events << QStringLiteral("off:") + caption; }
    void setFirmwareCaption(const QString &caption) override { events << QStringLiteral("firmware:") + caption; }
    void controlClick(int index) override { events << QStringLiteral("click:%1").arg(index); }
    void processEvents() override {}
    void writeToPort(const QString &text) override { events << QStringLiteral("write:") + text; }

    bool send = false;
    QString zero;
    QStringList events;
};

QStringList Run(uint8_t options, const QStringList &pieces)
{
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    const char *protocols[] = {"Protokoll_1", "Protokoll_2", "Protokoll_3", ""};
    ctx.OnlineProtocol = QLatin1String(protocols[options & 3]);
    ctx.NoAck = options & 4;
    ctx.DecimalChar = options & 8 ? QStringLiteral(".") : QStringLiteral(",");
    ctx.ThousandsSeparator = options & 16 ? QString() : (options & 8 ? QStringLiteral(",") : QStringLiteral("."));
    ctx.LangText[630] = QStringLiteral("Firmware");
    ctx.LangText[632] = QStringLiteral("AUS");
    ctx.LangText[637] = QStringLiteral("NULL");
    RecordingOnlineWindow window;
    window.send = options & 32;
    TelegramReceiver receiver(ctx, window);
    for (const QString &piece : pieces)
        receiver.parse(piece);
    return window.events;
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
