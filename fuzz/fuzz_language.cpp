// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The language loader on any module file.
#include "AppContext.h"
#include "FakeSeams.h"
#include "Language.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const auto dir = std::make_unique<QTemporaryDir>();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    WriteFile(dir->filePath(QStringLiteral("english.txt")), bytes);

    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = dir->path();
    QString name = QStringLiteral("english");
    LoadLanguage(ctx, name);
    DecodeLanguageFile(bytes);
    return 0;
}
