// The online receiver with every protocol, cut into polling steps as the
// input says. First byte: protocol and options; second: how to cut.
#include "AppContext.h"
#include "FakeSeams.h"
#include "OnlineWindow.h"
#include "TelegramReceiver.h"

#include <cstddef>
#include <cstdint>

namespace {

class NullOnlineWindow final : public OnlineWindow
{
public:
    void showValue(const QString &) override {}
    bool sendMode() const override { return send; }
    void sendValueAsKeys(const QString &) override {}
    void appendListLine(const QString &) override {}
    void setCounterPanel(const QString &) override {}
    QString zeroCaption() const override { return zero; }
    void setZeroCaption(const QString &caption) override { zero = caption; }
    void setOffCaption(const QString &) override {}
    void setFirmwareCaption(const QString &) override {}
    void controlClick(int) override {}
    void processEvents() override {}
    void writeToPort(const QString &) override {}

    bool send = false;
    QString zero;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t options = data[0];
    const uint8_t cutting = data[1];
    const QString stream = QString::fromLatin1(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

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
    NullOnlineWindow window;
    window.send = options & 32;
    TelegramReceiver receiver(ctx, window);

    // Piece lengths 1..(cutting + 1), varied along the stream.
    const qsizetype longest = qsizetype(cutting) + 1;
    qsizetype at = 0;
    for (qsizetype step = 0; at < stream.size(); ++step) {
        const qsizetype length = 1 + (step * 7 + cutting) % longest;
        receiver.parse(stream.mid(at, length));
        at += length;
    }
    return 0;
}
