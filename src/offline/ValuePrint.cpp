// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValuePrint.h"

#include "AppContext.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTransform>

#include <algorithm>

namespace {

// Page layout in millimetres, origin at the top left of the printable area.
constexpr double LeftColumnX = 20;
constexpr double RightColumnX = LeftColumnX + 90;
constexpr double ColumnWidth = 85;
constexpr double TitleY = 0;
constexpr double DeviceNameY = 12;
constexpr double HeadingY = 20;
constexpr double Heading2X = 30;   // from the column start, less one mm per character
constexpr double Heading4X = 57;
constexpr double RuleBelowText = 3;
constexpr double RowPitch = 4;
constexpr int RowsPerPage = 59;
constexpr int LinesPerPage = 2 * RowsPerPage;
constexpr double FooterY = 270;
constexpr double PageNumberX = 180;
constexpr double RuleWidth = 0.1;

constexpr double MillimetresPerInch = 25.4;
constexpr double PointsPerInch = 72;
// Text is laid out in hundredths of a millimetre: font engines round pixel
// sizes to whole units, which at 1 unit = 1 mm would print 8 pt as 3 mm.
constexpr double TextUnitsPerMm = 100;

struct FontChoice
{
    const char *family;
    QFont::StyleHint fallback;
    double points;
    bool bold;
};

constexpr FontChoice Arial(double points, bool bold)
{
    return {"Arial", QFont::SansSerif, points, bold};
}

constexpr FontChoice CourierNew8{"Courier New", QFont::TypeWriter, 8, false};

// Text y of row 1..59: 24 for the first row, 256 for the last.
constexpr double RowTextY(int row)
{
    return HeadingY + RowPitch * row;
}

// Draws on a printer page in millimetres with fonts at their true point size.
class MillimetrePage
{
public:
    explicit MillimetrePage(QPainter &painter);
    void beginPage();
    void setFont(const FontChoice &choice);
    // The top of the text at y.
    void text(double x, double y, const QString &text);
    void line(double x1, double y1, double x2, double y2);

private:
    QPainter &m_painter;
};

MillimetrePage::MillimetrePage(QPainter &painter)
    : m_painter(painter)
{
    QPen pen(Qt::black);
    pen.setWidthF(RuleWidth);
    m_painter.setPen(pen);
    beginPage();
}

void MillimetrePage::beginPage()
{
    const QPaintDevice &device = *m_painter.device();
    m_painter.setWorldTransform(QTransform::fromScale(device.logicalDpiX() / MillimetresPerInch,
                                                      device.logicalDpiY() / MillimetresPerInch));
}

void MillimetrePage::setFont(const FontChoice &choice)
{
    // The font resolves its pixel size against the device resolution; choose
    // the point size that comes out as the true size in text units.
    const double textUnits = choice.points / PointsPerInch * MillimetresPerInch * TextUnitsPerMm;
    QFont font(QString::fromLatin1(choice.family));
    font.setStyleHint(choice.fallback);
    font.setPointSizeF(textUnits * PointsPerInch / m_painter.device()->logicalDpiY());
    font.setBold(choice.bold);
    m_painter.setFont(font);
}

void MillimetrePage::text(double x, double y, const QString &text)
{
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    m_painter.save();
    m_painter.translate(x, y);
    m_painter.scale(1 / TextUnitsPerMm, 1 / TextUnitsPerMm);
    m_painter.drawText(QPointF(0, metrics.ascent()), text);
    m_painter.restore();
}

void MillimetrePage::line(double x1, double y1, double x2, double y2)
{
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PrintPageHeader(MillimetrePage &out, const PrintPage &page, int pageNumber)
{
    out.setFont(Arial(18, true));
    out.text(LeftColumnX, TitleY, page.title);
    out.setFont(Arial(12, false));
    out.text(LeftColumnX, DeviceNameY, page.deviceName);

    out.setFont(CourierNew8);
    const double heading2Shift = double(page.heading2.size());
    for (const double columnX : {LeftColumnX, RightColumnX}) {
        out.text(columnX, HeadingY, page.heading1);
        out.text(columnX + Heading2X - heading2Shift, HeadingY, page.heading2);
        out.text(columnX + Heading4X, HeadingY, page.heading4);
        out.line(columnX, HeadingY + RuleBelowText, columnX + ColumnWidth, HeadingY + RuleBelowText);
    }

    out.setFont(Arial(10, false));
    out.text(PageNumberX, FooterY, QString(page.pageNumberText).replace(QStringLiteral("%1"), QString::number(pageNumber)));
    out.text(LeftColumnX, FooterY, page.dateText.isEmpty() ? page.date.toString(QStringLiteral("dd.MM.yyyy")) : page.dateText);
}

// Lines run row by row across both columns: 0 and 1 on row 1, 2 and 3 on row 2.
void PrintEntry(MillimetrePage &out, int index, const QString &text)
{
    const int slot = index % LinesPerPage;
    const int row = slot / 2 + 1;
    const double x = slot % 2 == 0 ? LeftColumnX : RightColumnX;
    const double y = RowTextY(row);
    out.text(x, y, text);
    out.line(x, y + RuleBelowText, x + ColumnWidth, y + RuleBelowText);
}

void StartPage(MillimetrePage &out, const PrintPage &page, int pageNumber)
{
    out.beginPage();
    PrintPageHeader(out, page, pageNumber);
    out.setFont(CourierNew8);
}

} // namespace

int PrintedLineCount(const PrintPage &page)
{
    // LastValueIndex 0 cannot tell "no value" from "only record 0", and record 0
    // is the identification word, not a measurement: print no line then.
    if (page.lastValueIndex <= 0)
        return 0;
    const qsizetype through = page.listStartsAtRecordZero ? qsizetype(page.lastValueIndex) + 1
                                                          : qsizetype(page.lastValueIndex);
    return int(std::min(through, page.lines.size()));
}

int PrintValueList(QPrinter &printer, const PrintPage &page)
{
    // Events run between entries and may rebuild the window's list; print this copy.
    const PrintPage job = page;
    const int count = PrintedLineCount(job);

    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    MillimetrePage out(painter);

    int pageNumber = 1;
    StartPage(out, job, pageNumber);
    for (int i = 0; i < count; ++i) {
        // A new page only for a line that needs it, so none follows the last empty.
        if (i > 0 && i % LinesPerPage == 0) {
            if (!printer.newPage()) {
                painter.end();
                return 0;
            }
            StartPage(out, job, ++pageNumber);
        }
        PrintEntry(out, i, job.lines.at(i));
        QCoreApplication::processEvents();
    }
    return painter.end() ? pageNumber : 0;
}

int PrintValues(AppContext &ctx, QPrinter &printer, const PrintPage &page)
{
    if (!ctx.fileDialogs().selectPrinter(printer))
        return 0;
    if (page.lines.isEmpty())
        return 0;
    const int pages = PrintValueList(printer, page);
    if (pages == 0)
        Trace(ctx, QStringLiteral("Sub FrmMain.mnprint: Drucker nicht bereit, nichts gedruckt"));
    return pages;
}
