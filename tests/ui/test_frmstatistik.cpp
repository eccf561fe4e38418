// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The statistics window of the offline value list as users meet it: from
// the Extras menu, following the list, with the tolerance they type, printed
// and exported; and the statistics view fed value by value as a live list
// feeds it.
#include "AppContext.h"
#include "AppWindows.h"
#include "FakeSeams.h"
#include "FigureTableModel.h"
#include "FrmMain.h"
#include "FrmStatistik.h"
#include "Language.h"
#include "StatisticsChartView.h"
#include "StatisticsFeed.h"
#include "StatisticsTexts.h"
#include "StatisticsView.h"
#include "TestEnvironment.h"
#include "WindowParts.h"

#include <QAccessible>
#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

struct Run
{
    TemporarySettings settings;
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    AppWindows windows{ctx};

    explicit Run(QString language = QStringLiteral("english"))
    {
        QLocale::setDefault(QLocale::c());
        ctx.ProgramDirectory = ShippedProgramDirectory();
        LoadLanguage(ctx, language);
        windows.setQuitAction([] {});
        fakes.clock.set(QDateTime(QDate(2026, 3, 8), QTime(10, 0)));
    }

    FrmMain &main() { return windows.offline(); }

    // The Extras menu's window over the list lines given.
    FrmStatistik &open(const QStringList &lines)
    {
        main().List1->addItems(lines);
        main().mnStatistik->trigger();
        FrmStatistik *window = main().statistics();
        window->view().refreshNow();
        return *window;
    }
};

// A device row 1 list with the decimal comma: 12,0 12,4 11,8 12,2 12,6 and
// the empty memory after them.
const QStringList ValueLines = {QStringLiteral("001  +      12,0 mm"), QStringLiteral("002  +      12,4 mm"),
                                QStringLiteral("003  +      11,8 mm"), QStringLiteral("004  +      12,2 mm"),
                                QStringLiteral("005  +      12,6 mm"), QStringLiteral("006  +       0,0 mm"),
                                QStringLiteral("007  +       0,0 mm")};

QString Figure(const StatisticsView &view, const QString &label)
{
    const auto *model = static_cast<const FigureTableModel *>(view.tblFigures->model());
    for (const FigureRow &row : model->rows()) {
        if (row.label == label)
            return row.value;
    }
    return QStringLiteral("(no row %1)").arg(label);
}

QString PdfText(const QString &path)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!text.waitForFinished())
        return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}

void Type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

class TestFrmStatistik : public QObject
{
    Q_OBJECT

private slots:
    void followsTheValueList();
    void toleranceAsTyped_data();
    void toleranceAsTyped();
    void storedToleranceAndSubgroupSize();
    void printedAndSavedAsPdf();
    void chartsSavedAsImages_data();
    void chartsSavedAsImages();
    void fitsTheScreenInEveryLanguage_data();
    void fitsTheScreenInEveryLanguage();
    void chartsTellScreenReadersWhatTheyShow();
    void valuesInABurstAreDrawnOnce();
};

void TestFrmStatistik::followsTheValueList()
{
    Run run;
    run.ctx.Dezimalpunkt = 1;
    FrmStatistik &window = run.open(ValueLines);
    StatisticsView &view = window.view();
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Tavo Connect - Statistics"));
    QCOMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("5"));
    QCOMPARE(Figure(view, QStringLiteral("Mean x\u0304")), QStringLiteral("12,200"));
    QCOMPARE(Figure(view, QStringLiteral("Minimum")), QStringLiteral("11,8"));
    QCOMPARE(Figure(view, QStringLiteral("Median")), QStringLiteral("12,20"));
    QCOMPARE(Figure(view, QStringLiteral("Cp")), FigureFormat::Missing()); // no tolerance yet
    QCOMPARE(view.lblValues->text(), QStringLiteral("5 values of the list (positions 1 to 5)"));

    // The options switch to metres and the point: the list is filled anew.
    run.ctx.Dezimalpunkt = 0;
    run.main().List1->clear();
    run.main().List1->addItems({QStringLiteral("001  +    0.0120 m"), QStringLiteral("002  +    0.0130 m")});
    view.refreshNow();
    QCOMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("2"));
    QCOMPARE(Figure(view, QStringLiteral("Mean x\u0304")), QStringLiteral("0.012500"));
    QCOMPARE(view.picHistogram->look().valueUnit, QStringLiteral("m"));

    // A new read empties the list first.
    run.main().List1->clear();
    view.refreshNow();
    QCOMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("0"));
    QCOMPARE(Figure(view, QStringLiteral("Mean x\u0304")), FigureFormat::Missing());
    QCOMPARE(view.lblValues->text(), run.ctx.Text(StatText::NoValues));

    // The menu shows the same window again.
    run.main().mnStatistik->trigger();
    QCOMPARE(run.main().statistics(), &window);
}

// What the user types is checked and kept; a wrong entry says why and
// counts no tolerance rather than an old one.
void TestFrmStatistik::toleranceAsTyped_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("nominal");
    QTest::addColumn<int>("problem"); // language text; 0: none
    QTest::addColumn<QString>("cp");
    QTest::addColumn<QString>("outside");
    // Sigma within: mean moving range 0,45 / 1,128.
    QTest::newRow("both limits, comma") << "11,5" << "12,9" << "12,2" << 0 << "0,58" << "0 (0,00 %)";
    QTest::newRow("both limits, point") << "11.9" << "12.5" << "" << 0 << "0,25" << "2 (40,00 %)";
    QTest::newRow("upper only") << "" << "12,5" << "" << 0 << FigureFormat::Missing() << "1 (20,00 %)";
    QTest::newRow("not a number") << "11,5" << "12,9x" << "" << StatText::NotANumber << FigureFormat::Missing()
                                  << FigureFormat::Missing();
    QTest::newRow("limits the wrong way round") << "12,9" << "11,5" << "" << StatText::LowerNotBelowUpper
                                                << FigureFormat::Missing() << FigureFormat::Missing();
    QTest::newRow("nominal outside") << "11,5" << "12,9" << "13" << StatText::NominalOutside << FigureFormat::Missing()
                                     << FigureFormat::Missing();
}

void TestFrmStatistik::toleranceAsTyped()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, nominal);
    QFETCH(int, problem);
    QFETCH(QString, cp);
    QFETCH(QString, outside);
    Run run;
    run.ctx.Dezimalpunkt = 1;
    StatisticsView &view = run.open(ValueLines).view();
    Type(view.txtLower, lower);
    Type(view.txtUpper, upper);
    Type(view.txtNominal, nominal);
    view.refreshNow();
    QCOMPARE(Figure(view, QStringLiteral("Cp")), cp);
    QCOMPARE(Figure(view, QStringLiteral("Outside the tolerance")), outside);
    QCOMPARE(view.lblProblem->isVisibleTo(&view), problem != 0);
    if (problem != 0)
        QCOMPARE(view.lblProblem->text(), run.ctx.Text(problem));
    const ToleranceSettings typed{lower, upper, nominal, 1, true};
    QVERIFY(run.ctx.Statistics.offline == typed);
}

// The tolerance of the last run comes back as typed, a malformed one with
// its reason; the subgroup size too, and the spin box sets it.
void TestFrmStatistik::storedToleranceAndSubgroupSize()
{
    Run run;
    run.ctx.Statistics.offline = {QStringLiteral("abc"), QStringLiteral("12,5"), QString(), 2, true};
    StatisticsView &view = run.open(ValueLines).view();
    QCOMPARE(view.txtLower->text(), QStringLiteral("abc"));
    QCOMPARE(view.txtUpper->text(), QStringLiteral("12,5"));
    QCOMPARE(view.spnSubgroup->value(), 2);
    QVERIFY(view.lblProblem->isVisibleTo(&view));
    QCOMPARE(view.lblProblem->text(), run.ctx.Text(StatText::NotANumber));
    QCOMPARE(view.txtLower->accessibleDescription(), run.ctx.Text(StatText::NotANumber));
    QCOMPARE(Figure(view, QStringLiteral("Cpk")), FigureFormat::Missing());
    // Two full pairs of the five values: the X-bar chart's grand mean.
    QCOMPARE(Figure(view, QStringLiteral("Centre line x\u033F")), QStringLiteral("12,100"));

    view.spnSubgroup->setValue(1);
    view.refreshNow();
    QCOMPARE(run.ctx.Statistics.offline.subgroupSize, 1);
    QCOMPARE(Figure(view, QStringLiteral("Centre line x\u0304")), QStringLiteral("12,200"));
    QCOMPARE(view.spnSubgroup->text(), run.ctx.Text(StatText::SingleValues));
}

// Printing goes through the printer dialog, the PDF through the save
// dialog and its rules; both give the same page.
void TestFrmStatistik::printedAndSavedAsPdf()
{
    Run run;
    run.main().setStatusPanel(4, QStringLiteral("Tavo P 250"));
    StatisticsView &view = run.open(ValueLines).view();
    Type(view.txtLower, QStringLiteral("11.5"));
    Type(view.txtUpper, QStringLiteral("12.9"));
    QTemporaryDir folder;

    run.fakes.fileDialogs.pdfFile = folder.filePath(QStringLiteral("printed.pdf"));
    run.fakes.fileDialogs.printerAnswers = {false, true};
    QTest::mouseClick(view.cmdPrint, Qt::LeftButton); // cancelled: nothing printed
    QVERIFY(!QFile::exists(run.fakes.fileDialogs.pdfFile));
    QTest::mouseClick(view.cmdPrint, Qt::LeftButton);
    const QString printed = PdfText(run.fakes.fileDialogs.pdfFile);

    const QString saved = folder.filePath(QStringLiteral("saved.pdf"));
    run.fakes.fileDialogs.fileNames = {std::nullopt, saved};
    view.mnExportPdf->trigger(); // cancelled
    QVERIFY(!QFile::exists(saved));
    view.mnExportPdf->trigger();
    QCOMPARE(run.fakes.fileDialogs.saveRequests.last().defaultSuffix, QStringLiteral("pdf"));
    QCOMPARE(run.fakes.fileDialogs.saveRequests.last().filter, QStringLiteral("PDF document (*.pdf)"));
    QVERIFY(run.fakes.messages.shown.isEmpty());
    for (const QString &page : {printed, PdfText(saved)}) {
        const QString text = page.simplified();
        QVERIFY2(text.startsWith(QStringLiteral("Statistics")), qPrintable(text.left(300)));
        for (const char *expected : {"Tavo P 250", "Lower limit 11,5", "Upper limit 12,9", "Number of values n 5",
                                     "Cp 0,58", "Cpk 0,58", "Histogram (mm)", "Individual values x (mm)",
                                     "Moving ranges MR (mm)", "Points out of control 0"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }

    // A folder that is not there: the reason is told, no file claims success.
    run.fakes.fileDialogs.fileNames = {folder.filePath(QStringLiteral("missing/saved.pdf"))};
    view.mnExportPdf->trigger();
    QCOMPARE(run.fakes.messages.shown.size(), 1);
    QVERIFY(run.fakes.messages.shown.first().text.startsWith(run.ctx.Text(74)));
    QCOMPARE(run.fakes.messages.shown.first().icon, MsgIcon::Critical);
}

void TestFrmStatistik::chartsSavedAsImages_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("png") << "png";
    QTest::newRow("svg") << "svg";
}

void TestFrmStatistik::chartsSavedAsImages()
{
    QFETCH(QString, format);
    Run run;
    StatisticsView &view = run.open(ValueLines).view();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("charts.") + format);
    // A file of that name is replaced only when the user says so.
    QVERIFY(WriteFile(file, "old"));
    run.fakes.messages.answerNext(MsgAnswer::No);
    run.fakes.fileDialogs.fileNames = {file};
    (format == QLatin1String("png") ? view.mnExportPng : view.mnExportSvg)->trigger();
    QCOMPARE(ReadFile(file), QByteArray("old"));
    run.fakes.messages.answerNext(MsgAnswer::Yes);
    run.fakes.fileDialogs.fileNames = {file};
    (format == QLatin1String("png") ? view.mnExportPng : view.mnExportSvg)->trigger();
    if (format == QLatin1String("png")) {
        const QImage image(file);
        QCOMPARE(image.size(), QSize(1200, 1000));
    } else {
        QSvgRenderer svg(file);
        QVERIFY(svg.isValid());
        QVERIFY(ReadFile(file).contains("Individual values"));
    }
}

// German labels are the longest: nothing is cut off, and the window fits a
// 1024x768 screen with its frame; every control has a name for screen readers.
void TestFrmStatistik::fitsTheScreenInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"english", "german", "spain", "french"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

void TestFrmStatistik::fitsTheScreenInEveryLanguage()
{
    QFETCH(QString, language);
    Run run(language);
    run.ctx.Statistics.offline.subgroupSize = 5; // the longer labels of subgroups
    FrmStatistik &window = run.open(ValueLines);
    StatisticsView &view = window.view();
    const QSize least = window.layout()->totalMinimumSize();
    QVERIFY2(least.width() <= 1000 && least.height() <= 720,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    QVERIFY(window.width() <= 1000 && window.height() <= 720);
    QTest::qWait(0);
    view.tblFigures->resizeColumnToContents(0);
    const int labels = view.tblFigures->columnWidth(0);
    QVERIFY(labels + view.tblFigures->columnWidth(1) <= view.tblFigures->viewport()->width());
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus && !qobject_cast<StatisticsChartView *>(control))
            continue;
        if (!control->isVisibleTo(&window) || control->inherits("QScrollBar") || control->parent()->inherits("QAbstractSpinBox"))
            continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

void TestFrmStatistik::chartsTellScreenReadersWhatTheyShow()
{
    Run run;
    run.ctx.Dezimalpunkt = 0;
    QStringList lines;
    const QList<double> values = {5.0, 5.4, 4.6, 5.3, 4.7, 5.2, 4.8, 5.1, 5.3, 5.5, 5.2, 5.6,
                                  5.4, 5.3, 5.5, 5.2, 5.4, 4.9, 4.5, 7.5, 4.6, 4.8, 4.4, 4.9};
    for (int i = 0; i < values.size(); ++i)
        lines.append(QStringLiteral("%1  +     %2 mm").arg(i + 1, 3, 10, QLatin1Char('0')).arg(values[i], 4, 'f', 1));
    StatisticsView &view = run.open(lines).view();
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(view.picControlChart);
    QVERIFY(chart);
    QCOMPARE(chart->role(), QAccessible::Chart);
    QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Control chart"));
    // Values 9 to 17 in a run above the centre line, 20 beyond, 21's moving range.
    QVERIFY2(chart->text(QAccessible::Description).endsWith(QStringLiteral("Points out of control: 11")),
             qPrintable(chart->text(QAccessible::Description)));
    QVERIFY(view.picHistogram->accessibleDescription().startsWith(QStringLiteral("n = 24")));
}

// A live list brings many values at once: the figures run along in constant
// time, the view draws them once the burst is in, not for each.
void TestFrmStatistik::valuesInABurstAreDrawnOnce()
{
    Run run;
    StatisticsFeed feed;
    ToleranceSettings settings;
    StatisticsView view(run.ctx, feed, settings);
    view.applyTexts();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("0"));
    for (int i = 0; i < 5000; ++i)
        feed.append({12.0 + (i % 7) * 0.1, QStringLiteral("mm"), 1});
    QCOMPARE(feed.statistics().figures().n, qint64(5000));
    QCOMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("0")); // not yet drawn
    QTRY_COMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("5000"));
    feed.remove(0, 999);
    QTRY_COMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("4000"));
    feed.clear();
    QTRY_COMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("0"));

    // Numbers of a damaged list that no instrument measures are drawn without breaking.
    for (const double value : {1.7e308, -1.7e308, 5.5, 1.7e308, 2.0})
        feed.append({value, QStringLiteral("mm"), 1});
    view.refreshNow();
    QVERIFY(!view.grab().isNull());
    QCOMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("5"));
    QCOMPARE(Figure(view, QStringLiteral("Mean x\u0304")), FigureFormat::Missing());
}

QTEST_MAIN(TestFrmStatistik)
#include "test_frmstatistik.moc"
