// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>

// The program's icon from pictures made ahead from its SVG, each read only
// when a size near it is asked for: the first window needs no SVG renderer
// (nor its plugin and library) and decodes no picture it does not show.
QIcon PreparedProgramIcon();
