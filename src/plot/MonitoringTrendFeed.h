// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ListTrendFeed.h"
#include "TrendPoints.h"
#include "ValueTextNumber.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <optional>

// The values the monitoring compares, as a trend line, and its limits while
// it runs. A disturbance and each new start end the line, so no line is
// drawn across a time without values.
class MonitoringTrendFeed final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonitoringTrendFeed)

public:
    explicit MonitoringTrendFeed(QObject *parent = nullptr);

    const TrendPoints &points() const { return m_points; }
    // "stamp  value text" of sample i, for hovering.
    QString sampleText(int i) const;
    // Upper, lower limit, upper and lower tolerance while the monitoring runs.
    const std::optional<std::array<double, 5>> &limits() const { return m_limits; }
    void clear();

    // What the monitoring tells: its limits (upper, lower, upper and lower
    // tolerance, disturbance seconds), a value it compared, a disturbance.
    void monitoringStarted(const std::array<double, 5> &limits);
    void monitoringStopped();
    void valueSampled(const QString &valueText, const QString &stamp);
    void disturbanceBegan();

signals:
    void changed();
    void limitsChanged();

private:
    TrendPoints m_points;
    QStringList m_texts;
    std::optional<std::array<double, 5>> m_limits;
    StampReader m_stamps;
    // The instrument of the monitoring writes its values with ".".
    ValueTextNumber m_reader = ValueTextNumber::ForOnlineProtocol(TelegramProtocol::Protocol2, {}, {});
};
