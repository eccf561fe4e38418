// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ChartLook.h"

#include <QWidget>

struct StatisticsSnapshot;

// A histogram or a control chart on screen, drawn from the snapshot its view
// holds, in the window's colours. Screen readers get its title and what it
// shows in words.
class StatisticsChartView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatisticsChartView)

public:
    enum class Kind { Histogram, ControlChart };
    StatisticsChartView(Kind kind, const StatisticsSnapshot &snapshot, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // The texts and number form; the colours come from the palette.
    void setLook(const ChartLook &look);
    const ChartLook &look() const { return m_look; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Kind m_kind;
    const StatisticsSnapshot &m_snapshot;
    ChartLook m_look;
};

// Lets screen readers know the chart views as charts.
void InstallChartAccessibility();
