// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DataDirectory.h"

#include <QDir>
#include <QFileInfo>

QString FindDataDirectory(const QString &programDirectory)
{
    const QDir program(programDirectory);
    const QString candidates[] = {
        QDir::cleanPath(program.filePath(QStringLiteral("../share/tavo-connect"))),
        program.path(),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(QDir(candidate).filePath(QStringLiteral("english.txt"))).isFile())
            return candidate;
    }
    return program.path();
}
