// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "ValuePrint.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <memory>

namespace {

// Half-inch margins: the PDF printer keeps its printable area on whole points.
constexpr double MarginPoints = 36;
constexpr double MmPerPoint = 25.4 / 72;
constexpr double MarginMm = MarginPoints * MmPerPoint;
constexpr double PositionToleranceMm = 0.05;
constexpr int LinesPerPage = 118;
// Pages are rendered at 254 dpi for the rules: 10 pixels a millimetre.
constexpr int RenderDpi = 254;
constexpr double PixelsPerMm = 10;

// A value list line as the list shows it; the record number leads, so the
// first word of each entry is unique.
QString ValueLine(int record)
{
    return QStringLiteral("%1  +  %2 mm").arg(record, 3, 10, QLatin1Char('0')).arg(QString::number(record) + QStringLiteral(",5"), 8);
}

QStringList ValueLines(int count, int firstRecord)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(ValueLine(firstRecord + i));
    return lines;
}

PrintPage SamplePage(int count, int lastValueIndex, bool startsAtZero, const QDate &date)
{
    PrintPage page;
    page.lines = ValueLines(count, startsAtZero ? 0 : 1);
    page.lastValueIndex = lastValueIndex;
    page.listStartsAtRecordZero = startsAtZero;
    page.title = QStringLiteral("Werteliste");
    page.deviceName = QStringLiteral("Lumo-250");
    page.heading1 = QStringLiteral("Pos.");
    page.heading2 = QStringLiteral("Wert");
    page.heading4 = QStringLiteral("Info");
    page.date = date;
    return page;
}

// A PDF printer on A4 with margins, so the printable area is offset.
std::unique_ptr<QPrinter> PdfPrinter(const QString &path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(MarginPoints, MarginPoints, MarginPoints, MarginPoints), QPageLayout::Point);
    return printer;
}

QByteArray RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

int PdfPageCount(const QString &path)
{
    static const QRegularExpression pagesLine(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pagesLine.match(QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {path})));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of each page as pdftotext -layout reads it, one simplified line
// per printed line, blank lines left out.
QList<QStringList> PdfLayoutPages(const QString &path)
{
    const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QList<QStringList> result;
    for (const QString &pageText : pages) {
        QStringList lines;
        for (const QString &line : pageText.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines.append(line.simplified());
        }
        result.append(lines);
    }
    return result;
}

struct PdfWord
{
    QString text;
    QRectF box; // points, page origin
};

QList<QList<PdfWord>> PdfWords(const QString &path)
{
    QXmlStreamReader xml(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    QList<QList<PdfWord>> pages;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append(QList<PdfWord>());
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QXmlStreamAttributes a = xml.attributes();
            const QPointF topLeft(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble());
            const QPointF bottomRight(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble());
            pages.last().append({xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

// Top left of the n-th occurrence of a word, in millimetres from the top left
// of the printable area; (-1000, -1000) when it is missing.
QPointF WordPositionMm(const QList<PdfWord> &words, const QString &text, int occurrence)
{
    for (const PdfWord &word : words) {
        if (word.text == text && occurrence-- == 0)
            return word.box.topLeft() * MmPerPoint - QPointF(MarginMm, MarginMm);
    }
    return {-1000, -1000};
}

struct PdfText
{
    QString text;
    int size = 0; // points, rounded by the reader
    QString family;
    bool bold = false;
};

// The text runs of page 1 with their font, as pdftohtml reads them.
QList<PdfText> PdfTexts(const QString &path)
{
    QXmlStreamReader xml(RunTool(QStringLiteral("pdftohtml"),
                                 {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-zoom"), QStringLiteral("1"),
                                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                  QStringLiteral("-stdout"), path}));
    QHash<QString, std::pair<int, QString>> fonts;
    QList<PdfText> texts;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("fontspec")) {
            fonts.insert(a.value(QLatin1String("id")).toString(),
                         {a.value(QLatin1String("size")).toInt(), a.value(QLatin1String("family")).toString()});
        } else if (xml.name() == QLatin1String("text")) {
            PdfText text;
            const auto font = fonts.value(a.value(QLatin1String("font")).toString());
            text.size = font.first;
            text.family = font.second;
            while (!(xml.isEndElement() && xml.name() == QLatin1String("text")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("b"))
                    text.bold = true;
                else if (xml.isCharacters())
                    text.text += xml.text();
            }
            texts.append(text);
        }
    }
    return texts;
}

QImage RenderPage(const QString &path, int pageNumber, const QString &folder)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("page%1").arg(pageNumber));
    const QString number = QString::number(pageNumber);
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(RenderDpi),
                                         QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                         QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".pgm"));
}

// The darkest grey within a quarter millimetre of (x, y) on the printable area.
int DarkestNear(const QImage &image, double xMm, double yMm)
{
    const int x = qRound((xMm + MarginMm) * PixelsPerMm);
    const int y = qRound((yMm + MarginMm) * PixelsPerMm);
    int darkest = 255;
    for (int dy = -3; dy <= 3; ++dy)
        darkest = qMin(darkest, qGray(image.pixel(x, y + dy)));
    return darkest;
}

// What pdftotext -layout should read on a page: title, device, headings of
// both columns, the entries two to a row, then date and page number.
QStringList ExpectedPage(const PrintPage &page, int pageNumber, const QStringList &entries)
{
    const QString headings = QStringList{page.heading1, page.heading2, page.heading4}.join(QLatin1Char(' '));
    QStringList lines{page.title, page.deviceName, headings + QLatin1Char(' ') + headings};
    for (qsizetype i = 0; i < entries.size(); i += 2) {
        QString row = entries.at(i);
        if (i + 1 < entries.size())
            row += QLatin1Char(' ') + entries.at(i + 1);
        lines.append(row.simplified());
    }
    const QString date = page.dateText.isEmpty() ? page.date.toString(QStringLiteral("dd.MM.yyyy")) : page.dateText;
    lines.append(date + QLatin1Char(' ') + QString(page.pageNumberText).replace(QStringLiteral("%1"), QString::number(pageNumber)));
    return lines;
}

struct PrintFixture
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("values.pdf"));
    std::unique_ptr<QPrinter> printer = PdfPrinter(pdf);

    QDate today() const { return fakes.clock.now().date(); }
    int print(const PrintPage &page, bool confirm = true)
    {
        fakes.fileDialogs.printerAnswers.push_back(confirm);
        return PrintValues(ctx, *printer, page);
    }
};

} // namespace

class TestValuePrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void positions_data();
    void positions();
    void heading2MovesLeftByItsLength_data();
    void heading2MovesLeftByItsLength();
    void fontSizes_data();
    void fontSizes();
    void rulesUnderPrintedEntriesOnly();
    void footerInTheLanguageOfTheWindow();
    void cancelledPrinterDialogPrintsNothing();
    void emptyListPrintsNothing();
    void printerThatCannotStartReportsNoPage();
    void eventsRunWhilePrinting();
    void listChangingWhilePrintingKeepsThePrintout();
};

void TestValuePrint::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestValuePrint::pages_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("lastValueIndex");
    QTest::addColumn<bool>("startsAtZero");
    QTest::addColumn<int>("printedLines");
    QTest::addColumn<int>("pageCount");

    QTest::newRow("250 lines from record 1, last value 250: 118, 118, 14") << 250 << 250 << false << 250 << 3;
    QTest::newRow("from record 1: through the last non-zero value") << 250 << 40 << false << 40 << 1;
    QTest::newRow("odd count: last row holds only a left entry") << 250 << 7 << false << 7 << 1;
    QTest::newRow("even count: last row full") << 250 << 8 << false << 8 << 1;
    QTest::newRow("118 lines fill one page, no empty page after") << 250 << 118 << false << 118 << 1;
    QTest::newRow("the 119th line opens page 2") << 250 << 119 << false << 119 << 2;
    QTest::newRow("all values 0: header and footer only") << 250 << 0 << false << 0 << 1;
    QTest::newRow("record-0 list: through the line of the last value") << 511 << 300 << true << 301 << 3;
    QTest::newRow("record-0 list, last value at record 1") << 511 << 1 << true << 2 << 1;
    QTest::newRow("record-0 list, all values 0: header and footer only") << 511 << 0 << true << 0 << 1;
    QTest::newRow("last value beyond the list: the whole list") << 250 << 400 << false << 250 << 3;
}

void TestValuePrint::pages()
{
    QFETCH(int, lineCount);
    QFETCH(int, lastValueIndex);
    QFETCH(bool, startsAtZero);
    QFETCH(int, printedLines);
    QFETCH(int, pageCount);

    PrintFixture f;
    const PrintPage page = SamplePage(lineCount, lastValueIndex, startsAtZero, f.today());
    QCOMPARE(PrintedLineCount(page), printedLines);
    QCOMPARE(f.print(page), pageCount);
    QCOMPARE(f.fakes.fileDialogs.printerDialogs, 1);
    QVERIFY(f.fakes.messages.shown.isEmpty());

    QCOMPARE(PdfPageCount(f.pdf), pageCount);
    const QList<QStringList> read = PdfLayoutPages(f.pdf);
    QCOMPARE(read.size(), pageCount);
    for (int p = 0; p < pageCount; ++p) {
        const QStringList entries = page.lines.mid(p * LinesPerPage, qMin(LinesPerPage, printedLines - p * LinesPerPage));
        QCOMPARE(read.at(p), ExpectedPage(page, p + 1, entries));
    }
}

void TestValuePrint::positions_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QPointF>("topLeftMm");

    QTest::newRow("title") << 0 << "Werteliste" << 0 << QPointF(20, 0);
    QTest::newRow("device name") << 0 << "Lumo-250" << 0 << QPointF(20, 12);
    QTest::newRow("heading 1, left") << 0 << "Pos." << 0 << QPointF(20, 20);
    QTest::newRow("heading 1, right") << 0 << "Pos." << 1 << QPointF(110, 20);
    QTest::newRow("heading 4, left") << 0 << "Info" << 0 << QPointF(77, 20);
    QTest::newRow("heading 4, right") << 0 << "Info" << 1 << QPointF(167, 20);
    QTest::newRow("line 0: row 1, left") << 0 << "001" << 0 << QPointF(20, 24);
    QTest::newRow("line 1: row 1, right") << 0 << "002" << 0 << QPointF(110, 24);
    QTest::newRow("line 2: row 2, left") << 0 << "003" << 0 << QPointF(20, 28);
    QTest::newRow("line 116: row 59, left") << 0 << "117" << 0 << QPointF(20, 256);
    QTest::newRow("line 117: row 59, right") << 0 << "118" << 0 << QPointF(110, 256);
    QTest::newRow("page number") << 0 << "Seite" << 0 << QPointF(180, 270);
    QTest::newRow("date") << 0 << "08.03.2026" << 0 << QPointF(20, 270);
    QTest::newRow("page 2 title") << 1 << "Werteliste" << 0 << QPointF(20, 0);
    QTest::newRow("line 118: page 2, row 1, left") << 1 << "119" << 0 << QPointF(20, 24);
    QTest::newRow("page 2 number") << 1 << "Seite" << 0 << QPointF(180, 270);
}

void TestValuePrint::positions()
{
    QFETCH(int, pageIndex);
    QFETCH(QString, word);
    QFETCH(int, occurrence);
    QFETCH(QPointF, topLeftMm);

    PrintFixture f;
    QCOMPARE(f.print(SamplePage(250, 250, false, f.today())), 3);
    const QList<QList<PdfWord>> pages = PdfWords(f.pdf);
    QCOMPARE(pages.size(), 3);
    const QPointF found = WordPositionMm(pages.at(pageIndex), word, occurrence);
    QVERIFY2(qAbs(found.x() - topLeftMm.x()) < PositionToleranceMm && qAbs(found.y() - topLeftMm.y()) < PositionToleranceMm,
             qPrintable(QStringLiteral("%1 at (%2, %3) mm").arg(word).arg(found.x()).arg(found.y())));
}

void TestValuePrint::heading2MovesLeftByItsLength_data()
{
    QTest::addColumn<QString>("heading2");
    QTest::addColumn<double>("leftX");

    QTest::newRow("1 character") << "W" << 49.0;
    QTest::newRow("4 characters") << "Wert" << 46.0;
    QTest::newRow("5 characters") << "Value" << 45.0;
    QTest::newRow("8 characters") << "Messwert" << 42.0;
}

void TestValuePrint::heading2MovesLeftByItsLength()
{
    QFETCH(QString, heading2);
    QFETCH(double, leftX);

    PrintFixture f;
    PrintPage page = SamplePage(250, 3, false, f.today());
    page.heading2 = heading2;
    QCOMPARE(f.print(page), 1);
    const QList<QList<PdfWord>> pages = PdfWords(f.pdf);
    QCOMPARE(pages.size(), 1);
    for (const auto &[occurrence, x] : {std::pair{0, leftX}, std::pair{1, leftX + 90}}) {
        const QPointF found = WordPositionMm(pages.first(), heading2, occurrence);
        QVERIFY2(qAbs(found.x() - x) < PositionToleranceMm && qAbs(found.y() - 20) < PositionToleranceMm,
                 qPrintable(QStringLiteral("at (%1, %2) mm, expected x %3").arg(found.x()).arg(found.y()).arg(x)));
    }
}

void TestValuePrint::fontSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");

    // Liberation fonts stand in for Arial and Courier New with the same metrics.
    const QString sans = QStringLiteral("(Arial|LiberationSans)");
    const QString mono = QStringLiteral("(CourierNew|LiberationMono)");
    QTest::newRow("title: Arial 18 pt bold") << "Werteliste" << 18 << sans << true;
    QTest::newRow("device name: Arial 12 pt") << "Lumo-250" << 12 << sans << false;
    QTest::newRow("headings: Courier New 8 pt") << "Pos." << 8 << mono << false;
    QTest::newRow("entries: Courier New 8 pt") << "001" << 8 << mono << false;
    QTest::newRow("page number: Arial 10 pt") << "Seite 1" << 10 << sans << false;
    QTest::newRow("date: Arial 10 pt") << "08.03.2026" << 10 << sans << false;
}

void TestValuePrint::fontSizes()
{
    QFETCH(QString, text);
    QFETCH(int, points);
    QFETCH(QString, family);
    QFETCH(bool, bold);

    PrintFixture f;
    QCOMPARE(f.print(SamplePage(250, 4, false, f.today())), 1);
    const QList<PdfText> texts = PdfTexts(f.pdf);
    const auto it = std::find_if(texts.cbegin(), texts.cend(), [&](const PdfText &t) { return t.text.startsWith(text); });
    QVERIFY2(it != texts.cend(), qPrintable(text));
    QCOMPARE(it->size, points);
    QVERIFY2(QRegularExpression(QLatin1Char('^') + family).match(it->family).hasMatch(), qPrintable(it->family));
    QCOMPARE(it->bold, bold);
}

void TestValuePrint::rulesUnderPrintedEntriesOnly()
{
    PrintFixture f;
    QCOMPARE(f.print(SamplePage(250, 7, false, f.today())), 1);
    const QImage image = RenderPage(f.pdf, 1, f.dir.path());
    QVERIFY(!image.isNull());

    // Away from the text: the entries end well before x = 60 and 150.
    const auto ruled = [&](double x0, double y) {
        return DarkestNear(image, x0 + 40, y) < 160 && DarkestNear(image, x0 + 84, y) < 160;
    };
    const auto blank = [&](double x0, double y) {
        return DarkestNear(image, x0 + 40, y) > 240 && DarkestNear(image, x0 + 84, y) > 240;
    };
    QVERIFY(ruled(20, 23));
    QVERIFY(ruled(110, 23));
    for (int row = 1; row <= 4; ++row)
        QVERIFY2(ruled(20, 23 + 4 * row), qPrintable(QStringLiteral("left, row %1").arg(row)));
    for (int row = 1; row <= 3; ++row)
        QVERIFY2(ruled(110, 23 + 4 * row), qPrintable(QStringLiteral("right, row %1").arg(row)));
    QVERIFY2(blank(110, 23 + 4 * 4), "right, row 4 holds no entry");
    QVERIFY2(blank(20, 23 + 4 * 5), "left, row 5 holds no entry");
    // The gap between the columns stays white: a rule runs 85 mm.
    QVERIFY(DarkestNear(image, 107.5, 27) > 240);
}

// An English window prints "Page 1" and the date as English writes it.
void TestValuePrint::footerInTheLanguageOfTheWindow()
{
    PrintFixture f;
    PrintPage page = SamplePage(250, 119, false, f.today());
    page.pageNumberText = QStringLiteral("Page %1");
    page.dateText = QStringLiteral("3/8/2026");
    QCOMPARE(f.print(page), 2);
    const QList<QStringList> read = PdfLayoutPages(f.pdf);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).last(), QStringLiteral("3/8/2026 Page 1"));
    QCOMPARE(read.at(1).last(), QStringLiteral("3/8/2026 Page 2"));
}

void TestValuePrint::cancelledPrinterDialogPrintsNothing()
{
    PrintFixture f;
    QCOMPARE(f.print(SamplePage(250, 250, false, f.today()), false), 0);
    QCOMPARE(f.fakes.fileDialogs.printerDialogs, 1);
    QVERIFY(f.fakes.messages.shown.isEmpty());
    QVERIFY(!QFile::exists(f.pdf));
}

void TestValuePrint::emptyListPrintsNothing()
{
    PrintFixture f;
    QCOMPARE(f.print(SamplePage(0, 0, false, f.today())), 0);
    QCOMPARE(f.fakes.fileDialogs.printerDialogs, 1);
    QVERIFY(f.fakes.messages.shown.isEmpty());
    QVERIFY(!QFile::exists(f.pdf));
}

void TestValuePrint::printerThatCannotStartReportsNoPage()
{
    PrintFixture f;
    f.printer->setOutputFileName(f.dir.filePath(QStringLiteral("missing-folder/values.pdf")));
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QCOMPARE(f.print(SamplePage(250, 250, false, f.today())), 0);
}

void TestValuePrint::eventsRunWhilePrinting()
{
    PrintFixture f;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QCOMPARE(f.print(SamplePage(250, 20, false, f.today())), 1);
    timer.stop();
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
}

void TestValuePrint::listChangingWhilePrintingKeepsThePrintout()
{
    PrintFixture f;
    PrintPage page = SamplePage(250, 250, false, f.today());
    const PrintPage original = page;
    // The window may rebuild its list while events run between entries.
    QTimer::singleShot(0, [&] { page.lines.clear(); });
    QCOMPARE(f.print(page), 3);
    QVERIFY(page.lines.isEmpty());
    const QList<QStringList> read = PdfLayoutPages(f.pdf);
    QCOMPARE(read.size(), 3);
    QCOMPARE(read.at(2), ExpectedPage(original, 3, original.lines.mid(2 * LinesPerPage)));
}

QTEST_MAIN(TestValuePrint)
#include "test_valueprint.moc"
