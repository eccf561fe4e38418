// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Waits that let timer ticks and receive events run meanwhile.
void WaitHandlingEvents(int milliseconds);

// Waits without running any event: what arrives meanwhile waits.
void WaitBlocking(int milliseconds);
