// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitoringInputs.h"

#include "AppContext.h"
#include "Settings.h"
#include "TextRoutines.h"

MonitoringInputs MonitoringInputs::FromSettings(const AppContext &ctx)
{
    return MonitoringInputs{ctx.OnlineLimits, ctx.OnlineActions, ctx.OnlineLogfile};
}

void MonitoringInputs::storeIn(AppContext &ctx) const
{
    ctx.OnlineLimits = limits;
    ctx.OnlineActions = actions;
    ctx.OnlineLogfile = logFile;
}

// A limit that holds no number is refused like a wrong one, rather than read as 0.
MonitoringStartCheck CheckMonitoringInputs(const MonitoringInputs &inputs)
{
    MonitoringStartCheck check{inputs, {}, -1};
    std::array<bool, 5> numeric{};
    for (size_t i = 0; i < check.limits.size(); ++i) {
        QString &text = check.inputs.limits[i];
        text = ReplaceText(text, QStringLiteral(","), QStringLiteral("."));
        check.limits[i] = LeadingNumber(text, &numeric[i]);
    }
    for (int i = 0; i < 5 && check.wrongLimit < 0; ++i) {
        if (!numeric[size_t(i)])
            check.wrongLimit = i;
    }
    const auto &limits = check.limits;
    if (check.wrongLimit < 0) {
        if (!(limits[LowerLimit] < limits[UpperLimit]))
            check.wrongLimit = LowerLimit;
        else if (!(limits[UpperTolerance] > 0))
            check.wrongLimit = UpperTolerance;
        else if (!(limits[LowerTolerance] > 0))
            check.wrongLimit = LowerTolerance;
        else if (!(limits[DisturbanceSeconds] >= 1))
            check.wrongLimit = DisturbanceSeconds;
    }
    if (check.wrongLimit < 0) {
        const QString logName = check.inputs.logFile.trimmed();
        if (!logName.isEmpty() && ExtensionOfName(logName).isEmpty())
            check.inputs.logFile = logName + QStringLiteral(".txt");
    }
    return check;
}

QString MonitoringLimitName(const AppContext &ctx, int limit)
{
    constexpr int FirstLimitName = 801;
    return QStringLiteral("%1 (Onlinemode/%2)").arg(ctx.Text(FirstLimitName + limit), OnlineLimitKey(limit));
}
