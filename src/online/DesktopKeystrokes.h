// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KeystrokeBackendChoice.h"
#include "KeystrokeOutput.h"

#include <QProcessEnvironment>

#include <memory>

struct AppContext;

// The keystroke back-end for the desktop of this session: the first of the
// candidates its environment names that the desktop offers, named in the
// trace. Where none fits, one that types nothing and tells why and what would
// make it work. A permission the desktop's portal keeps lands in the context.
std::unique_ptr<KeystrokeBackend> CreateDesktopKeystrokeBackend(
    AppContext &ctx, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// The back-end the desktop of this session would type through, found out
// without asking the user anything.
KeystrokeBackendKind DesktopKeystrokeBackendKind(
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
