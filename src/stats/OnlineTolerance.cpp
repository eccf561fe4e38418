#include "OnlineTolerance.h"

ToleranceSettings OnlineStatisticsTolerance(const ToleranceSettings &stored, const QString &OnlineProtocol,
                                            const std::array<QString, 5> &OnlineLimits)
{
    if (stored.entered || OnlineProtocol != QLatin1String("Protokoll_2"))
        return stored;
    ToleranceSettings limits = stored;
    limits.upper = OnlineLimits[0].trimmed();
    limits.lower = OnlineLimits[1].trimmed();
    return limits;
}
