// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BrokerLibrary.h"

#include "ProgramModule.h"

#include <mutex>

const BrokerLibrary *LoadBrokerLibrary(QString *error)
{
    static std::once_flag once;
    static const BrokerLibrary *library = nullptr;
    static QString reason;
    std::call_once(once, [] {
        const auto entry = reinterpret_cast<BrokerLibraryEntry *>(
            ModuleEntry(QLatin1String(BrokerModuleName), BrokerModuleEntry, &reason));
        library = entry ? entry() : nullptr;
    });
    if (!library && error)
        *error = reason;
    return library;
}
