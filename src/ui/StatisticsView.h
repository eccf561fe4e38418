// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "StatisticsReport.h"
#include "StatisticsSnapshot.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class FigureTableModel;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;
class StatisticsChartView;
class StatisticsFeed;
struct AppContext;
struct ToleranceSettings;

// The statistics of a list of values: the tolerance and subgroup size the
// user enters, the figures, the histogram and the control chart, with print
// and export. It takes its values from a feed that whoever holds the list
// keeps equal to it, and redraws at most every RedrawGapMs while values come.
// What the user enters goes to the feed and into settings, which the
// program keeps between runs.
class StatisticsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatisticsView)

public:
    static constexpr int RedrawGapMs = 250;

    // SideBySide: the figures beside the charts, for a window of its own.
    // Stacked: the tolerance in two rows, the figures beside the histogram,
    // the control chart under them across the whole width, for a narrow tab.
    enum class Arrangement { SideBySide, Stacked };

    StatisticsView(AppContext &ctx, StatisticsFeed &feed, ToleranceSettings &settings,
                   Arrangement arrangement = Arrangement::SideBySide, QWidget *parent = nullptr);
    ~StatisticsView() override;

    void applyTexts();
    // The decimal character the figures and axes show.
    void setDecimalChar(QChar decimalChar);
    // Which values these are, for the printout (the instrument, the list).
    void setSource(std::function<QString()> source);
    // A line under the figures about the values counted; empty: none.
    void setValuesNote(const QString &note);
    // Shows and applies the settings again, after someone else changed them
    // (the online mode's default from its monitoring limits).
    void reloadSettings();

    // Draws what is pending at once (tests, export).
    void refreshNow();
    const StatisticsSnapshot &snapshot() const { return m_snapshot; }
    StatisticsReport report() const;

    void printReport();
    void exportPdf();
    void exportCharts(const QString &suffix);

    QGroupBox *fraTolerance = nullptr;
    QLabel *lblLower = nullptr;
    QLabel *lblUpper = nullptr;
    QLabel *lblNominal = nullptr;
    QLabel *lblSubgroup = nullptr;
    QLineEdit *txtLower = nullptr;
    QLineEdit *txtUpper = nullptr;
    QLineEdit *txtNominal = nullptr;
    QSpinBox *spnSubgroup = nullptr;
    QLabel *lblProblem = nullptr;
    QTableView *tblFigures = nullptr;
    QLabel *lblValues = nullptr;
    QPushButton *cmdPrint = nullptr;
    QToolButton *cmdExport = nullptr;
    QAction *mnExportPdf = nullptr;
    QAction *mnExportPng = nullptr;
    QAction *mnExportSvg = nullptr;
    StatisticsChartView *picHistogram = nullptr;
    StatisticsChartView *picControlChart = nullptr;

signals:
    // The figures and charts show the feed's values now.
    void redrawn();

private:
    void buildControls();
    void arrange(Arrangement arrangement);
    void showSettings();
    // The typed tolerance to the feed, or no tolerance and the reason.
    void applyTolerance();
    void scheduleRedraw();
    void redraw();
    void fitFigureTable();
    ChartLook chartLook() const;
    void describeCharts();

    AppContext &m_ctx;
    StatisticsFeed &m_feed;
    ToleranceSettings &m_settings;
    FigureTableModel *m_figures = nullptr;
    StatisticsSnapshot m_snapshot;
    QChar m_decimalChar = QLatin1Char('.');
    std::function<QString()> m_source;
    QTimer m_redrawTimer;
    QElapsedTimer m_sinceRedraw;
    std::unique_ptr<QPrinter> m_printer;
};
