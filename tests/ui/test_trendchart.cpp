// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The trend plot as users meet it: in the online window beside the panels,
// following the list and the monitoring, and as the offline value profile;
// its pictures written as PNG and SVG.
#include "AppContext.h"
#include "AppWindows.h"
#include "FakeSeams.h"
#include "FrmMain.h"
#include "FrmProfil.h"
#include "Language.h"
#include "ListTrendFeed.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "OnlineTrend.h"
#include "OnlineSession.h"
#include "TestEnvironment.h"
#include "TrendPane.h"
#include "DeviceControlPanel.h"
#include "frmOnline.h"

#include <QAction>
#include <QGroupBox>
#include <QRadioButton>
#include <QSettings>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSvgRenderer>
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

    Run()
    {
        QLocale::setDefault(QLocale::c());
        ctx.ProgramDirectory = ShippedProgramDirectory();
        QString language = QStringLiteral("english");
        LoadLanguage(ctx, language);
        windows.setQuitAction([] {});
        fakes.clock.set(QDateTime(QDate(2026, 3, 8), QTime(10, 0)));
    }

    frmOnline &online()
    {
        frmOnline &w = windows.online();
        if (!w.isVisible()) {
            // A port that is not there: the start routine says so and goes on.
            QSettings(QSettings::NativeFormat, QSettings::UserScope, ctx.AppName, ctx.AppName)
                .setValue(QStringLiteral("Onlinemode/Port"), QStringLiteral("COM31"));
            w.resize(1000, 660);
            w.show();
            w.frmOnlineLaden();
            w.Timer2->stop();
            fakes.messages.shown.clear();
            if (!QTest::qWaitForWindowExposed(&w))
                qWarning("online window not exposed");
        }
        return w;
    }
    TrendChartView &chart() { return online().trend().pane().chart(); }
    void showPlot()
    {
        online().trend().menuAction()->trigger();
        chart().refreshNow();
    }
    QString stamp() const { return TimeStamp(fakes.clock); }
    // An instrument of the first protocol sends a value; the list takes it.
    void list(QString valueText)
    {
        ctx.OnlineProtocol = TelegramProtocol::Protocol1;
        valueText.replace(QStringLiteral(" mm"), QStringLiteral("mm"));
        online().session().receive(QStringLiteral("\r\n") + valueText + QStringLiteral("\r\n"));
    }
};

QList<double> Values(const QList<QList<QPointF>> &pieces)
{
    QList<double> values;
    for (const QList<QPointF> &piece : pieces)
        for (const QPointF &p : piece)
            values.append(p.y());
    return values;
}

} // namespace

class TestTrendChart : public QObject
{
    Q_OBJECT

private slots:
    void openedFromMenuAndToolBar();
    void pointsFollowAppendsAndDeletions();
    void followsTheNewestUnlessMoved();
    void limitsAndGapsWhileMonitoring();
    void hoverTellsTheListLine();
    void exportWritesPngAndSvg_data();
    void exportWritesPngAndSvg();
    void offlineProfileFollowsUnitChange();
};

void TestTrendChart::openedFromMenuAndToolBar()
{
    Run run;
    frmOnline &w = run.online();
    QVERIFY(w.mnuExtras->actions().contains(w.trend().menuAction()));
    QCOMPARE(w.trend().menuAction()->text(), run.ctx.Text(850));
    QVERIFY(!w.trend().plotShown());
    w.findChild<QToolButton *>(QStringLiteral("Toolbar1_4"))->click();
    QVERIFY(w.trend().plotShown());
    QVERIFY(run.chart().isVisible());
    QVERIFY(w.lstMesswerte->isVisible()); // the list stays in view
    w.trend().menuAction()->trigger();
    QVERIFY(!w.trend().plotShown());
    QVERIFY(w.frmControl[0]->isVisible());
}

void TestTrendChart::pointsFollowAppendsAndDeletions()
{
    Run run;
    frmOnline &w = run.online();
    run.showPlot();
    for (int i = 1; i <= 5; ++i) {
        run.list(QStringLiteral("+%1.00 mm").arg(i));
        run.fakes.clock.advanceSeconds(1);
    }
    run.list(QStringLiteral("TAVO READY"));
    run.chart().refreshNow();
    QCOMPARE(Values(run.chart().drawnPieces(0)), (QList<double>{1, 2, 3, 4, 5}));

    w.lstMesswerte->setCurrentIndex(w.measurementList().index(1));
    w.cmdDelAkt->click();
    run.chart().refreshNow();
    QCOMPARE(Values(run.chart().drawnPieces(0)), (QList<double>{1, 3, 4, 5}));

    w.cmdDelAll->click();
    run.chart().refreshNow();
    QVERIFY(run.chart().drawnPieces(0).isEmpty());
}

void TestTrendChart::followsTheNewestUnlessMoved()
{
    Run run;
    frmOnline &w = run.online();
    run.showPlot();
    for (int i = 1; i <= 50; ++i) {
        run.list(QStringLiteral("+%1.00 mm").arg(i));
        run.fakes.clock.advanceSeconds(1);
    }
    TrendChartView &chart = run.chart();
    chart.refreshNow();
    const double newest = w.trend().listFeed().points().x(49);
    QVERIFY(chart.xMinimum() <= newest && newest <= chart.xMaximum());
    chart.setShownRange(chart.xMinimum(), chart.xMinimum() + 10'000, 0, 10);
    QVERIFY(!chart.follows());
    QVERIFY(!w.trend().pane().cmdFollow->isChecked());
    run.list(QStringLiteral("+51.00 mm"));
    chart.refreshNow();
    QVERIFY(chart.xMaximum() < newest); // the user's view stays
    w.trend().pane().cmdFollow->click();
    const double appended = w.trend().listFeed().points().x(50);
    QVERIFY(chart.xMinimum() <= appended && appended <= chart.xMaximum());
    QVERIFY(chart.yMaximum() >= 51);
    QTest::keyClick(&chart, Qt::Key_Home);
    const double oldest = w.trend().listFeed().points().x(0);
    QVERIFY(chart.xMinimum() <= oldest && oldest - chart.xMinimum() < 0.05 * (chart.xMaximum() - chart.xMinimum()));
    QVERIFY(chart.follows());

    // A value within the room ahead leaves the time axis as it is; one beyond
    // it moves the axis on, all values still in view.
    const double x0 = chart.xMinimum();
    const double x1 = chart.xMaximum();
    run.fakes.clock.advanceSeconds(1);
    run.list(QStringLiteral("+52.00 mm"));
    chart.refreshNow();
    QCOMPARE(chart.xMinimum(), x0);
    QCOMPARE(chart.xMaximum(), x1);
    run.fakes.clock.advanceSeconds(60);
    run.list(QStringLiteral("+53.00 mm"));
    chart.refreshNow();
    const double later = w.trend().listFeed().points().x(52);
    QVERIFY(chart.xMinimum() <= oldest && later <= chart.xMaximum());
}

void TestTrendChart::limitsAndGapsWhileMonitoring()
{
    Run run;
    frmOnline &w = run.online();
    w.showDeviceControlPanel(true);
    w.devicePanel().OptionLumo[1]->click();
    w.devicePanel().txtLumoGrenze[0]->setText(QStringLiteral("5"));
    w.devicePanel().txtLumoGrenze[1]->setText(QStringLiteral("-5"));
    w.devicePanel().txtLumoGrenze[2]->setText(QStringLiteral("2"));
    w.devicePanel().txtLumoGrenze[3]->setText(QStringLiteral("1"));
    w.devicePanel().txtLumoGrenze[4]->setText(QStringLiteral("10"));
    // The log goes where the test cleans up, not into the working folder.
    QTemporaryDir logDir;
    w.devicePanel().txtLogfile->setText(logDir.filePath(QStringLiteral("Monitoring.csv")));
    w.devicePanel().cmdControl[11]->click();
    run.showPlot();
    for (QLineSeries *line : run.chart().limitSeries())
        QCOMPARE(line->count(), 2);
    QList<double> levels;
    for (QLineSeries *line : run.chart().limitSeries())
        levels.append(line->at(0).y());
    QCOMPARE(levels, (QList<double>{5, -5, 3, -4}));

    // The instrument of the second protocol measures, in tenths of a millimetre.
    run.ctx.OnlineProtocol = TelegramProtocol::Protocol2;
    const auto sample = [&](int tenths) {
        run.fakes.clock.advanceSeconds(1.5);
        w.session().receive(QStringLiteral("dmm+%1\n\r").arg(tenths, 4, 10, QLatin1Char('0')));
        w.Timer2_Timer();
    };
    sample(10);
    sample(70); // above the upper limit: alarm
    // No value for longer than the disturbance time.
    run.fakes.clock.advanceSeconds(12);
    w.Timer2_Timer();
    sample(20);
    w.Timer2->stop();
    run.chart().refreshNow();

    const QList<QList<QPointF>> pieces = run.chart().drawnPieces(1);
    QCOMPARE(pieces.size(), 2); // a gap, no line across the disturbance
    QCOMPARE(Values(pieces), (QList<double>{1, 7, 2}));
    QCOMPARE(run.chart().alarmPoints().size(), 1);
    QCOMPARE(run.chart().alarmPoints().first().y(), 7.0);

    w.devicePanel().cmdControl[12]->click();
    run.chart().refreshNow();
    for (QLineSeries *line : run.chart().limitSeries())
        QCOMPARE(line->count(), 0);
    QVERIFY(run.chart().alarmPoints().isEmpty());
    QCOMPARE(run.chart().drawnPieces(1).size(), 2); // the values stay after the stop

    w.cmdDelAll->click(); // all values go, the monitored ones too
    run.chart().refreshNow();
    QVERIFY(run.chart().drawnPieces(1).isEmpty());
}

void TestTrendChart::hoverTellsTheListLine()
{
    Run run;
    frmOnline &w = run.online();
    run.showPlot();
    for (int i = 1; i <= 3; ++i) {
        run.list(QStringLiteral("+%1.50 mm").arg(i * 2));
        run.fakes.clock.advanceSeconds(10);
    }
    TrendChartView &chart = run.chart();
    chart.resetView();
    const double x = w.trend().listFeed().points().x(1);
    const QRectF plot = chart.mapFromScene(chart.chart()->plotArea()).boundingRect();
    const QPoint at(int(plot.left() + (x - chart.xMinimum()) / (chart.xMaximum() - chart.xMinimum()) * plot.width()),
                    int(plot.top() + (chart.yMaximum() - 4.5) / (chart.yMaximum() - chart.yMinimum()) * plot.height()));
    QCOMPARE(chart.hoverTextAt(at), w.measurementList().line(1));
    QVERIFY(chart.hoverTextAt(QPoint(int(plot.left()) + 2, int(plot.bottom()) - 2)).isEmpty());
}

void TestTrendChart::exportWritesPngAndSvg_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("png") << "png";
    QTest::newRow("svg") << "svg";
}

void TestTrendChart::exportWritesPngAndSvg()
{
    QFETCH(QString, format);
    Run run;
    frmOnline &w = run.online();
    run.showPlot();
    for (int i = 1; i <= 20; ++i) {
        run.list(QStringLiteral("+%1.00 mm").arg(i % 7));
        run.fakes.clock.advanceSeconds(1);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("trend.") + format);
    run.fakes.fileDialogs.fileNames.push_back(file);
    TrendPane &pane = w.trend().pane();
    (format == QLatin1String("png") ? pane.mnExportPng : pane.mnExportSvg)->trigger();

    QCOMPARE(run.fakes.fileDialogs.saveRequests.size(), 1);
    const SaveDialogRequest request = run.fakes.fileDialogs.saveRequests.first();
    QCOMPARE(request.defaultSuffix, format);
    QVERIFY(request.filter.endsWith(QStringLiteral("(*.") + format + QLatin1Char(')')));
    QVERIFY(run.fakes.messages.shown.isEmpty());
    QCOMPARE(run.ctx.LastSaveFolder, dir.path()); // the next save opens here
    if (format == QLatin1String("png")) {
        QImage image;
        QVERIFY(image.load(file, "PNG"));
        QCOMPARE(image.size(), run.chart().viewport()->size());
    } else {
        QSvgRenderer svg(file);
        QVERIFY(svg.isValid());
    }

    // A folder that cannot be written: the reason is told, nothing claims success.
    run.fakes.fileDialogs.fileNames.push_back(dir.filePath(QStringLiteral("missing/trend.") + format));
    (format == QLatin1String("png") ? pane.mnExportPng : pane.mnExportSvg)->trigger();
    QCOMPARE(run.fakes.messages.shown.size(), 1);
    QVERIFY(run.fakes.messages.shown.first().text.startsWith(run.ctx.Text(74)));
}

void TestTrendChart::offlineProfileFollowsUnitChange()
{
    Run run;
    FrmMain &main = run.windows.offline();
    main.show();
    run.ctx.Dezimalpunkt = 1;
    main.List1->addItems({QStringLiteral("001  +      12,0 mm"), QStringLiteral("002  -       3,5 mm"),
                          QStringLiteral("003  +       7,0 mm")});
    main.mnProfil->trigger();
    FrmProfil *profile = main.profile();
    QVERIFY(profile && profile->isVisible());
    TrendChartView &chart = profile->pane().chart();
    chart.refreshNow();
    QCOMPARE(Values(chart.drawnPieces(0)), (QList<double>{12, -3.5, 7}));
    QCOMPARE(chart.drawnPieces(0).first().first().x(), 1.0);

    // The unit changes: the list is filled anew and the profile with it.
    run.ctx.Dezimalpunkt = 0;
    main.List1->clear();
    main.List1->addItems({QStringLiteral("001  +   0.47 in"), QStringLiteral("002  -   0.14 in"),
                          QStringLiteral("003  +   0.28 in")});
    chart.refreshNow();
    QCOMPARE(Values(chart.drawnPieces(0)), (QList<double>{0.47, -0.14, 0.28}));
    QVERIFY(chart.chart()->axes(Qt::Vertical).first()->titleText().endsWith(QStringLiteral("(in)")));
}

QTEST_MAIN(TestTrendChart)
#include "test_trendchart.moc"
