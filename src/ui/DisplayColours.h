// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DeviceCommand.h"

class QWidget;

// The value display and the status line: pure red and green on black, as
// the instruments' own displays show them.
void SetDisplayBackground(QWidget *widget);
void SetDisplayColour(QWidget *widget, StatusColour colour);
