// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;
struct TextLineSettings;
class CommandOptions;

// Whether the command line gave any option of the text-line protocol.
bool HasTextLineOptions(const CommandOptions &options);

// Changes the text-line settings (those the online options stored) by the
// command line's --preset, --pattern, --line-end, --decimal, --unit,
// --request and --interval; --pattern replaces the expression a --preset
// filled. Returns the usage error, or "" when every option was usable; on
// an error the settings are left as they were.
QString ApplyTextLineOptions(const AppContext &ctx, const CommandOptions &options, TextLineSettings &settings);
