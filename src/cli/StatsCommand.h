// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

struct AppContext;
class CommandOptions;

// tavo-connect stats FILE [--lower L] [--upper U] [--subgroup N] [--json]:
// the figures of a saved file's values as a table or as one JSON object.
// Exit 0, 1 when the file cannot be read, 2 for a usage error.
int RunStatsCommand(const AppContext &ctx, const CommandOptions &options);
