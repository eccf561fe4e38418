// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The parameter-string parser, with the port-name and device-path checks and
// the message quoting that handle the same stored texts.
#include "PortMapping.h"
#include "PortSettings.h"
#include "TextRoutines.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &text : {QString::fromLatin1(bytes), QString::fromUtf8(bytes)}) {
        if (const auto settings = ParsePortSettings(text)) {
            if (settings->baudRate <= 0)
                __builtin_trap();
        }
        PortNumberOf(text);
        IsUsableDevicePath(text);
        if (QuoteForMessage(text).size() > MessageQuoteLength)
            __builtin_trap();
        LeadingNumber(text);
    }
    return 0;
}
