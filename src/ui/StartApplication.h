// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QApplication;

// Runs the program in an existing application object: real platform
// services, start-up, then the event loop. Returns the exit code.
int StartApplication(QApplication &app);
