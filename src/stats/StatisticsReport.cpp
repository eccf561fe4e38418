// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatisticsReport.h"

#include "AppContext.h"
#include "ControlChartPainter.h"
#include "HistogramPainter.h"
#include "StatisticsTexts.h"
#include "Trace.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr double PointsPerInch = 72;
constexpr QSize ChartImageSize(1200, 1000);
constexpr double ChartImageUnit = 1.4; // pixels per point in the image files

QFont PageFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

ChartLook PaperLook(const StatisticsReport &report, double unit, const QFont &font)
{
    ChartLook look;
    look.colours = ChartColours::forPaper();
    look.texts = report.texts;
    look.font = font;
    look.unit = unit;
    look.decimalChar = report.decimalChar;
    look.valueDecimals = FigureFormat(report.snapshot.decimals, report.decimalChar).valueDecimals();
    look.valueUnit = report.unit;
    return look;
}

// Figures in two columns of label and value.
double PaintFigureTable(QPainter &painter, const QRectF &area, const QList<FigureRow> &rows)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double rowHeight = metrics.height() * 1.35;
    const qsizetype perColumn = (rows.size() + 1) / 2;
    const double columnWidth = area.width() / 2;
    const double gap = metrics.averageCharWidth() * 2;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const double left = area.left() + (i < perColumn ? 0 : columnWidth);
        const double top = area.top() + rowHeight * double(i % perColumn);
        const QRectF labelBox(left, top, columnWidth * 0.62, rowHeight);
        const QRectF valueBox(left + columnWidth * 0.62, top, columnWidth * 0.38 - gap, rowHeight);
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, rows[i].label);
        painter.drawText(valueBox, Qt::AlignRight | Qt::AlignVCenter, rows[i].value);
        painter.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 0));
        painter.drawLine(QPointF(left, top + rowHeight), QPointF(left + columnWidth - gap, top + rowHeight));
        painter.setPen(Qt::black);
    }
    return rowHeight * double(perColumn);
}

SaveDialogRequest FileRequest(const AppContext &ctx, int titleText, int filterText, const QString &suffix)
{
    SaveDialogRequest request;
    request.title = ctx.Text(titleText);
    request.title.remove(QLatin1Char('&'));
    request.title.remove(QStringLiteral("..."));
    request.title.remove(QChar(0x2026));
    request.defaultSuffix = suffix;
    request.filter = ctx.Text(filterText) + QStringLiteral(" (*.") + suffix + QLatin1Char(')');
    return request;
}

SaveResult Saved(AppContext &ctx, bool written, const QString &name, const QString &error)
{
    if (written)
        return SaveResult::saved();
    Trace(ctx, QStringLiteral("Statistik: Datei konnte nicht geschrieben werden: ") + name);
    const SaveResult result = SaveResult::failed(name + QStringLiteral(": ") + error);
    ReportSaveFailure(ctx, result);
    return result;
}

} // namespace

StatisticsReport MakeStatisticsReport(const AppContext &ctx, const StatisticsSnapshot &snapshot, const QString &unit,
                                      QChar decimalChar, const QString &source)
{
    StatisticsReport report;
    report.title = StatisticsLabel(ctx, StatText::Statistics);
    report.source = source;
    report.created = ctx.clock().now();
    report.snapshot = snapshot;
    report.rows = FigureRows(ctx, snapshot, FigureFormat(snapshot.decimals, decimalChar), ToleranceRows::With);
    report.texts = ChartTexts::fromLanguage(ctx);
    report.decimalChar = decimalChar;
    report.unit = unit;
    return report;
}

void PaintStatisticsCharts(QPainter &painter, const QRectF &area, const StatisticsReport &report, double unit)
{
    QFont font = PageFont(8);
    ChartLook look = PaperLook(report, unit, font);
    const double split = area.top() + area.height() * 0.4;
    PaintHistogram(painter, QRectF(area.topLeft(), QPointF(area.right(), split)), report.snapshot.histogram,
                   report.snapshot.tolerance, look);
    PaintControlChart(painter, QRectF(QPointF(area.left(), split), area.bottomRight()), report.snapshot.chart, look);
}

bool PaintStatisticsReport(QPagedPaintDevice &device, const StatisticsReport &report)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double perMm = device.logicalDpiY() / MillimetresPerInch;
    const double unit = device.logicalDpiY() / PointsPerInch;
    const QRectF page(0, 0, device.width(), device.height());

    painter.setPen(Qt::black);
    painter.setFont(PageFont(16, true));
    double y = page.top();
    const double titleHeight = QFontMetricsF(painter.font(), &device).height();
    painter.drawText(QRectF(page.left(), y, page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, report.title);
    painter.setFont(PageFont(9));
    const double lineHeight = QFontMetricsF(painter.font(), &device).height();
    painter.drawText(QRectF(page.left(), y, page.width(), titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QLocale().toString(report.created, QLocale::ShortFormat));
    y += titleHeight + 1 * perMm;
    if (!report.source.isEmpty()) {
        painter.drawText(QRectF(page.left(), y, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         report.source);
        y += lineHeight;
    }
    y += 3 * perMm;
    y += PaintFigureTable(painter, QRectF(page.left(), y, page.width(), page.height() - y), report.rows);
    y += 5 * perMm;
    PaintStatisticsCharts(painter, QRectF(QPointF(page.left(), y), page.bottomRight()), report, unit);
    return painter.end();
}

bool PrintStatisticsReport(AppContext &ctx, QPrinter &printer, const StatisticsReport &report)
{
    if (!ctx.fileDialogs().selectPrinter(printer))
        return false;
    if (!PaintStatisticsReport(printer, report)) {
        Trace(ctx, QStringLiteral("Statistik: Drucker nicht bereit, nichts gedruckt"));
        return false;
    }
    return true;
}

bool WriteStatisticsPdf(const QString &fileName, const StatisticsReport &report, QString *error)
{
    QSaveFile file(fileName);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(report.title);
        pdf.setCreator(QStringLiteral("Tavo Connect"));
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                                      QPageLayout::Millimeter));
        if (!PaintStatisticsReport(pdf, report))
            return fail(file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool WriteStatisticsCharts(const QString &fileName, const QString &suffix, const StatisticsReport &report,
                           QString *error)
{
    QSaveFile file(fileName);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QRectF area(QPointF(0, 0), QSizeF(ChartImageSize));
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(ChartImageSize);
        svg.setViewBox(QRect(QPoint(0, 0), ChartImageSize));
        svg.setResolution(int(PointsPerInch * ChartImageUnit));
        svg.setTitle(report.title);
        QPainter painter(&svg);
        PaintStatisticsCharts(painter, area, report, ChartImageUnit);
    } else {
        QImage image(ChartImageSize, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(PointsPerInch * ChartImageUnit / MillimetresPerInch * 1000));
        image.setDotsPerMeterY(image.dotsPerMeterX());
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintStatisticsCharts(painter, area, report, ChartImageUnit);
        painter.end();
        if (!image.save(&file, "PNG"))
            return fail(file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

SaveResult ExportStatisticsPdf(AppContext &ctx, const StatisticsReport &report)
{
    const std::optional<QString> name =
        AskSaveFileName(ctx, FileRequest(ctx, StatText::ExportPdf, StatText::PdfDocument, QStringLiteral("pdf")), 667);
    if (!name)
        return SaveResult::notSaved();
    QString error;
    return Saved(ctx, WriteStatisticsPdf(*name, report, &error), *name, error);
}

SaveResult ExportStatisticsCharts(AppContext &ctx, const StatisticsReport &report, const QString &suffix)
{
    const bool svg = suffix == QLatin1String("svg");
    const std::optional<QString> name = AskSaveFileName(ctx, FileRequest(ctx, svg ? 861 : 860, svg ? 863 : 862, suffix), 667);
    if (!name)
        return SaveResult::notSaved();
    QString error;
    return Saved(ctx, WriteStatisticsCharts(*name, suffix, report, &error), *name, error);
}
