// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

// Parts of the program that bring large libraries with them (the plot, the
// broker client) are modules of their own, loaded when first needed rather
// than at every start. A module lies beside the program in the build and in
// the program's library folder once installed.

// The entry point symbol of the module name (for example "tavo_broker", the
// file libtavo_broker.so); nullptr when the module cannot be loaded or lacks
// it, with the reason in error. The module stays loaded for the life of the process.
QFunctionPointer ModuleEntry(const QString &name, const char *symbol, QString *error = nullptr);

// The folders searched for modules, in this order.
QStringList ModuleFolders();
