// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The text-line protocol with an expression and a stream from the input:
// first byte the settings (line end, decimal mark, factor, unit), second how
// to cut the stream, then the expression up to the first LF, then the stream
// (one character per byte, as the port delivers it). However the stream is
// cut, it gives the same values; every value is a number the list can show;
// the preview of a line never fails. A match that runs away is bounded by the
// expression's limit: run with -timeout to hold every input to that.
#include "AppContext.h"
#include "FakeSeams.h"
#include "TextLinePreview.h"
#include "TextLineProtocol.h"

#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

struct Result
{
    QStringList values;
    qint64 unread = 0;

    bool operator==(const Result &) const = default;
};

Result Run(const TextLineSettings &settings, const QStringList &pieces)
{
    TextLineProtocol protocol(settings, QStringLiteral(","));
    Result result;
    for (const QString &piece : pieces) {
        for (const TextLineValue &value : protocol.feed(piece)) {
            if (!std::isfinite(value.value) || value.valueText.isEmpty() || !value.valueText.startsWith(value.numberText))
                __builtin_trap();
            result.values << value.valueText;
        }
        protocol.takeTraceLines();
    }
    result.unread = protocol.unreadLines();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t options = data[0];
    const uint8_t cutting = data[1];
    const QString rest = QString::fromLatin1(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype newline = rest.indexOf(QLatin1Char('\n'));
    TextLineSettings settings = TextLineSettings::Defaults();
    settings.pattern = newline < 0 ? rest : rest.left(newline);
    const QString stream = newline < 0 ? QString() : rest.mid(newline + 1);
    settings.lineEnd = LineEnd(options & 3);
    settings.endCharacter = QChar(0x03);
    settings.decimalMark = DecimalMark((options >> 2) % 3);
    const double factors[] = {1, 25.4, 0.001, -1e6};
    settings.factor = factors[(options >> 4) & 3];
    settings.unit = options & 64 ? QStringLiteral("mm") : QString();

    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.DecimalChar = QStringLiteral(",");
    ctx.LangText[TextLineText::ValueAndUnit] = QStringLiteral("%1 %2");
    ctx.LangText[TextLineText::NoMatch] = QStringLiteral("no match");
    ctx.LangText[TextLineText::NoNumber] = QStringLiteral("no number %1");
    ctx.LangText[TextLineText::InvalidExpression] = QStringLiteral("invalid %1 %2");
    ctx.LangText[TextLineText::NoValueGroup] = QStringLiteral("no value group");
    const TextLinePreview preview = PreviewTextLine(ctx, settings, stream.left(300));
    if (preview.readsValue && preview.text.isEmpty())
        __builtin_trap();

    const qsizetype longest = qsizetype(cutting) + 1;
    QStringList pieces;
    for (qsizetype at = 0, step = 0; at < stream.size(); ++step) {
        const qsizetype length = 1 + (step * 7 + cutting) % longest;
        pieces << stream.mid(at, length);
        at += length;
    }
    if (Run(settings, pieces) != Run(settings, {stream}))
        __builtin_trap();
    return 0;
}
