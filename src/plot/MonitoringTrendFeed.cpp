// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MonitoringTrendFeed.h"


MonitoringTrendFeed::MonitoringTrendFeed(QObject *parent)
    : QObject(parent)
{
}

QString MonitoringTrendFeed::sampleText(int i) const
{
    return i >= 0 && i < m_texts.size() ? m_texts.at(i) : QString();
}

void MonitoringTrendFeed::clear()
{
    m_points.clear();
    m_texts.clear();
    emit changed();
}

void MonitoringTrendFeed::monitoringStarted(const std::array<double, 5> &limits)
{
    m_limits = limits;
    m_points.appendGap();
    emit limitsChanged();
}

void MonitoringTrendFeed::monitoringStopped()
{
    m_limits.reset();
    m_points.appendGap();
    emit limitsChanged();
}

void MonitoringTrendFeed::valueSampled(const QString &valueText, const QString &stamp)
{
    const std::optional<double> time = m_stamps.milliseconds(stamp);
    const auto number = m_reader.read(valueText);
    if (!time || !number)
        return;
    m_points.append(*time, number->value);
    m_texts.append(stamp + QStringLiteral("  ") + valueText.trimmed());
    emit changed();
}

void MonitoringTrendFeed::disturbanceBegan()
{
    m_points.appendGap();
    emit changed();
}
