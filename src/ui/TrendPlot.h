// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TrendPoints;
struct AppContext;

// The four horizontal lines of a running monitoring.
struct TrendLimitLines
{
    double upper = 0;
    double lower = 0;
    double upperReturn = 0; // upper limit less the upper tolerance
    double lowerReturn = 0; // lower limit plus the lower tolerance
};

// A trend plot with its tool row, as the windows use it. The plot is drawn
// with Qt Charts in a module of the program (tavo_trendplot), loaded when
// the first plot is made rather than at every start.
class TrendPlot
{
public:
    enum class Axis { Time, Position };

    virtual ~TrendPlot() = default;
    virtual QWidget *widget() = 0;
    // A line to draw; the points stay the caller's. Returns its number.
    virtual int addLine(const TrendPoints &points) = 0;
    // Text for the point index of line number line when the mouse is over it.
    virtual void setHoverText(std::function<QString(int line, int index)> text) = 0;
    virtual void setAxisTitles(const QString &x, const QString &y) = 0;
    // Limits while monitoring runs; points beyond them show in the alarm colour.
    virtual void setLimits(const std::optional<TrendLimitLines> &limits) = 0;
    // The lines' points changed; drawn once the pending events have run.
    virtual void pointsChanged() = 0;
    virtual void applyTexts() = 0;
};

// A plot owned by parent; nullptr when the plot module cannot be loaded,
// with the reason in error.
TrendPlot *MakeTrendPlot(AppContext &ctx, TrendPlot::Axis axis, QWidget *parent, QString *error = nullptr);

// The module's entry point.
extern "C" using TrendPlotEntry = TrendPlot *(AppContext &ctx, TrendPlot::Axis axis, QWidget *parent);
inline constexpr char TrendPlotModuleName[] = "tavo_trendplot";
inline constexpr char TrendPlotModuleEntry[] = "TavoMakeTrendPlot";
