// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings loader on any store file, with the port assignments read too.
#include "AppContext.h"
#include "FakeSeams.h"
#include "PortMapping.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const auto store = std::make_unique<TemporarySettings>();
    static const QString file = store->storeFile(QStringLiteral("Tavo Connect"));
    static const bool folder = QDir().mkpath(QFileInfo(file).path());
    if (!folder)
        return 0;
    QFile::remove(file); // a new file each time, never a cached one
    WriteFile(file, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ClearSettings = false;
    LoadSettings(ctx);
    for (int port = 1; port <= 3; ++port)
        SerialDeviceFor(ctx, port);
    return 0;
}
