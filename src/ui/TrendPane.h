// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TrendChartView.h"

#include <QWidget>

class QAction;
class QLabel;
class QToolButton;
struct AppContext;

// A trend plot with its tool row: follow, show all values, export as PNG or SVG.
class TrendPane final : public QWidget, public TrendPlot
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendPane)

public:
    TrendPane(AppContext &ctx, TrendChartView::Axis xAxis, QWidget *parent = nullptr);

    TrendChartView &chart() { return *m_chart; }
    void applyTexts() override;

    QWidget *widget() override { return this; }
    int addLine(const TrendPoints &points) override;
    void setHoverText(std::function<QString(int line, int index)> text) override;
    void setAxisTitles(const QString &x, const QString &y) override;
    void setLimits(const std::optional<TrendLimitLines> &limits) override;
    void pointsChanged() override;
    // Asks for a file name as the other saves do and writes the plot there.
    void exportChart(const QString &suffix);

    QToolButton *cmdFollow = nullptr;
    QToolButton *cmdResetView = nullptr;
    QToolButton *cmdExport = nullptr;
    QAction *mnExportPng = nullptr;
    QAction *mnExportSvg = nullptr;

private:
    AppContext &m_ctx;
    TrendChartView::Axis m_xAxis;
    TrendChartView *m_chart = nullptr;
    QLabel *m_hint = nullptr;
};

// Writes the plot to a file the user names: the dialog opens where the last
// save went (else in the documents folder), asks before replacing a file and
// says why a write failed.
void ExportTrendChart(AppContext &ctx, TrendChartView &chart, const QString &suffix);
