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

QFunctionPointer ModuleEntry(const QString &fileName, const char *symbol, QString *error)
{
    // Loaded once; the broker client asks from its own thread too.
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<QLibrary>> modules;
    const QMutexLocker lock(&mutex);
    std::unique_ptr<QLibrary> &module = modules[fileName];
    if (!module) {
        for (const QString &folder : ModuleFolders()) {
            const QString path = QDir(folder).filePath(fileName);
            if (QFileInfo::exists(path)) {
                module = std::make_unique<QLibrary>(path);
                break;
            }
        }
        if (!module) {
            if (error)
                *error = QStringLiteral("%1 not found in %2").arg(fileName, ModuleFolders().join(QStringLiteral(", ")));
            modules.erase(fileName);
            return nullptr;
        }
    }
    const QFunctionPointer entry = module->resolve(symbol);
    if (!entry && error)
        *error = module->errorString();
    return entry;
}
