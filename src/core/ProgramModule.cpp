// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <map>
#include <memory>

#ifndef TAVO_MODULE_FOLDER
#define TAVO_MODULE_FOLDER "../lib/tavo-connect"
#endif

namespace {

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

QStringList ModuleFolders()
{
    const QDir program(ProgramFolder());
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral(TAVO_MODULE_FOLDER)))};
}

QFunctionPointer ModuleEntry(const QString &name, const char *symbol, QString *error)
{
    // Loaded once; the broker client asks from its own thread too.
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<QLibrary>> modules;
    const QMutexLocker lock(&mutex);
    std::unique_ptr<QLibrary> &module = modules[name];
    if (!module) {
        QStringList reasons;
        for (const QString &folder : ModuleFolders()) {
            // The platform's prefix and suffix are added ("libNAME.so", "NAME.dll").
            auto candidate = std::make_unique<QLibrary>(QDir(folder).filePath(name));
            if (candidate->load()) {
                module = std::move(candidate);
                break;
            }
            reasons.append(candidate->errorString());
        }
        if (!module) {
            if (error)
                *error = reasons.join(QStringLiteral("; "));
            modules.erase(name);
            return nullptr;
        }
    }
    const QFunctionPointer entry = module->resolve(symbol);
    if (!entry && error)
        *error = module->errorString();
    return entry;
}
