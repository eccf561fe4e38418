// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ChartLook.h"
#include "FigureRows.h"
#include "SaveFiles.h"
#include "StatisticsSnapshot.h"

#include <QDateTime>
#include <QString>

class QPagedPaintDevice;
class QPaintDevice;
class QPrinter;
struct AppContext;

// The statistics of one list on one page: figures with the tolerance,
// histogram, control chart.
struct StatisticsReport
{
    QString title;
    QString source;      // which values: the instrument, the list
    QDateTime created;
    QList<FigureRow> rows;
    StatisticsSnapshot snapshot;
    ChartTexts texts;
    QChar decimalChar = QLatin1Char('.');
    QString unit;
};

StatisticsReport MakeStatisticsReport(const AppContext &ctx, const StatisticsSnapshot &snapshot, const QString &unit,
                                      QChar decimalChar, const QString &source);

// Draws the report on the first page of device; false when nothing could be drawn.
bool PaintStatisticsReport(QPagedPaintDevice &device, const StatisticsReport &report);

// Both charts, the histogram above the control chart, in the paper's colours.
void PaintStatisticsCharts(QPainter &painter, const QRectF &area, const StatisticsReport &report, double unit);

// The print menu's run: the printer dialog first (nothing printed and no
// message when it is cancelled), then the page. True when printed.
bool PrintStatisticsReport(AppContext &ctx, QPrinter &printer, const StatisticsReport &report);

// As the other saves: the dialog where the last save went, the question
// before a file is replaced, the file complete or not replaced at all, and
// the reason when it failed (the message is shown here).
SaveResult ExportStatisticsPdf(AppContext &ctx, const StatisticsReport &report);
// The charts as "png" or "svg".
SaveResult ExportStatisticsCharts(AppContext &ctx, const StatisticsReport &report, const QString &suffix);

// The charts' file as the export writes it.
bool WriteStatisticsCharts(const QString &fileName, const QString &suffix, const StatisticsReport &report,
                           QString *error = nullptr);
bool WriteStatisticsPdf(const QString &fileName, const StatisticsReport &report, QString *error = nullptr);
