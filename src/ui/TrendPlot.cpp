// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrendPlot.h"

#include "ProgramModule.h"

TrendPlot *MakeTrendPlot(AppContext &ctx, TrendPlot::Axis axis, QWidget *parent, QString *error)
{
    const auto entry = reinterpret_cast<TrendPlotEntry *>(
        ModuleEntry(QLatin1String(TrendPlotModuleName), TrendPlotModuleEntry, error));
    return entry ? entry(ctx, axis, parent) : nullptr;
}
