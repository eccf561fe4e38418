// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The statistics tab of the online window as users meet it: opened from the
// Extras menu beside the trend plot, following the list while values come
// and go, with the monitoring limits as the tolerance until the user enters
// one, and fitting a small screen in every language.
#include "DeviceControlPanel.h"
#include "FigureTableModel.h"
#include "OnlineRunFixture.h"
#include "OnlineSession.h"
#include "OnlineStatistics.h"
#include "OnlineTrend.h"
#include "StatisticsChartView.h"
#include "StatisticsFeed.h"
#include "StatisticsView.h"
#include "WindowParts.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTabWidget>

#include <algorithm>

namespace {

QString Figure(const StatisticsView &view, const QString &label)
{
    const auto *model = static_cast<const FigureTableModel *>(view.tblFigures->model());
    for (const FigureRow &row : model->rows()) {
        if (row.label == label)
            return row.value;
    }
    return QStringLiteral("(no row %1)").arg(label);
}

// The values the list shows, read by the test on its own.
QList<double> ListedValues(const QStringList &lines)
{
    static const QRegularExpression value(QStringLiteral("^\\d+ ([+-]\\d+\\.\\d+) mm"));
    QList<double> values;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = value.match(line);
        if (match.hasMatch())
            values.append(match.captured(1).toDouble());
    }
    return values;
}

double Mean(const QList<double> &values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return sum / double(values.size());
}

QString Smallest(const QList<double> &values)
{
    return QString::number(*std::min_element(values.begin(), values.end()), 'f', 2);
}

void Type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

class TestOnlineStatistics : public QObject
{
    Q_OBJECT

private slots:
    void menusSwitchBetweenPanelsPlotAndStatistics();
    void followsTheListAsValuesComeAndGo();
    void toleranceFollowsTheMonitoringLimitsUntilEntered();
    void fitsASmallScreenInEveryLanguage_data();
    void fitsASmallScreenInEveryLanguage();
};

// Each menu entry brings its tab and is checked while it is shown; going from
// the plot to the statistics stays there. Nothing is made before it is shown.
void TestOnlineStatistics::menusSwitchBetweenPanelsPlotAndStatistics()
{
    OnlineRun run(sim::OnlineProtocol::One);
    run.start();
    frmOnline &w = run.window();
    OnlineStatistics &statistics = w.statistics();
    QAction *trend = w.trend().menuAction();
    QAction *stats = statistics.menuAction();
    QCOMPARE(WithoutMnemonic(stats->text()), QStringLiteral("Statistics"));
    QVERIFY(!statistics.page()->findChild<StatisticsView *>());
    QVERIFY(w.frmControl[0]->isVisible());

    trend->trigger();
    QVERIFY(trend->isChecked() && !stats->isChecked());
    stats->trigger();
    QVERIFY(statistics.statisticsShown());
    QVERIFY(!trend->isChecked() && stats->isChecked());
    QVERIFY(statistics.page()->findChild<StatisticsView *>()->isVisible());
    trend->trigger();
    QVERIFY(trend->isChecked() && !stats->isChecked());
    QVERIFY(!statistics.statisticsShown());
    stats->trigger();
    stats->trigger(); // unchecked: back to the panels
    QVERIFY(!trend->isChecked() && !stats->isChecked());
    QVERIFY(w.frmControl[0]->isVisible());
}

// Every value the list shows counts, and no other: after deleting one line
// and after deleting all, the figures are those of the lines left.
void TestOnlineStatistics::followsTheListAsValuesComeAndGo()
{
    OnlineRun run(sim::OnlineProtocol::One, {10.0, 12.5, 14.0, 9.25}, 50);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(run.waitForLines(3));
    // Opened while values come: the lines so far count, later ones join.
    w.statistics().showStatistics(true);
    StatisticsView &view = w.statistics().view();
    QVERIFY(run.waitForLines(w.measurementList().count() + 4));
    w.MSComm1.close(); // no more values
    QTest::qWait(200);
    view.refreshNow();
    QList<double> values = ListedValues(run.lines());
    QCOMPARE(values.size(), w.measurementList().count());
    QCOMPARE(view.snapshot().figures.n, qint64(values.size()));
    QVERIFY(qFuzzyCompare(*view.snapshot().figures.mean, Mean(values)));
    QCOMPARE(Figure(view, QStringLiteral("Minimum")), Smallest(values));
    QCOMPARE(view.lblValues->text(),
             QStringLiteral("%1 values of the list (positions 1 to %1)").arg(values.size()));

    const int smallest = int(values.indexOf(*std::min_element(values.begin(), values.end())));
    w.lstMesswerte->setCurrentIndex(w.measurementList().index(smallest));
    QTest::mouseClick(w.cmdDelAkt, Qt::LeftButton);
    view.refreshNow();
    values = ListedValues(run.lines());
    QCOMPARE(view.snapshot().figures.n, qint64(values.size()));
    QVERIFY(qFuzzyCompare(*view.snapshot().figures.mean, Mean(values)));
    QCOMPARE(Figure(view, QStringLiteral("Minimum")), Smallest(values));

    QTest::mouseClick(w.cmdDelAll, Qt::LeftButton);
    view.refreshNow();
    QCOMPARE(Figure(view, QStringLiteral("Number of values n")), QStringLiteral("0"));
    QCOMPARE(view.lblValues->text(), QStringLiteral("No values yet."));
}

// The instrument with monitoring limits gives them as the tolerance: the
// stored ones at first, then those each monitoring runs with, until the user
// types a limit of their own, which stays.
void TestOnlineStatistics::toleranceFollowsTheMonitoringLimitsUntilEntered()
{
    OnlineRun run(sim::OnlineProtocol::Two, {12.34}, 100);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(WaitForDevicePanel(w));
    StatisticsView &view = w.statistics().view();
    QCOMPARE(view.txtUpper->text(), QStringLiteral("20.1"));
    QCOMPARE(view.txtLower->text(), QStringLiteral("-20.2"));

    DeviceControlPanel &panel = w.devicePanel();
    QTest::mouseClick(panel.OptionLumo[1], Qt::LeftButton);
    panel.txtLumoGrenze[0]->setText(QStringLiteral("10"));
    panel.txtLumoGrenze[1]->setText(QStringLiteral("-10,5"));
    QTest::mouseClick(panel.cmdControl[11], Qt::LeftButton);
    QVERIFY(panel.cmdControl[12]->isEnabled());
    QCOMPARE(view.txtUpper->text(), QStringLiteral("10"));
    QCOMPARE(view.txtLower->text(), QStringLiteral("-10.5"));
    QVERIFY(!run.ctx.Statistics.online.entered);
    QTest::mouseClick(panel.cmdControl[12], Qt::LeftButton);

    w.statistics().showStatistics(true);
    Type(view.txtLower, QStringLiteral("-2"));
    QVERIFY(run.ctx.Statistics.online.entered);
    QCOMPARE(run.ctx.Statistics.online.lower, QStringLiteral("-2"));
    w.statistics().showStatistics(false);
    panel.txtLumoGrenze[0]->setText(QStringLiteral("11"));
    QTest::mouseClick(panel.cmdControl[11], Qt::LeftButton);
    QVERIFY(panel.cmdControl[12]->isEnabled());
    QCOMPARE(view.txtUpper->text(), QStringLiteral("10"));
    QCOMPARE(view.txtLower->text(), QStringLiteral("-2"));
    QTest::mouseClick(panel.cmdControl[12], Qt::LeftButton);
}

void TestOnlineStatistics::fitsASmallScreenInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"english", "german", "spain", "french"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

// With the statistics shown, the window needs no more than a 1024x768 screen
// offers; there the figures' labels and values are whole, every part of the
// view lies on its tab and has a name for screen readers.
void TestOnlineStatistics::fitsASmallScreenInEveryLanguage()
{
    QFETCH(QString, language);
    OnlineRun run(sim::OnlineProtocol::Two);
    LoadLanguage(run.ctx, language);
    run.start();
    frmOnline &w = run.window();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run.ctx.Statistics.online.subgroupSize = 5; // the longer labels of subgroups
    w.statistics().showStatistics(true);
    StatisticsView &view = w.statistics().view();
    const QSize small(1024 - 10, 768 - 40);
    QCoreApplication::processEvents();
    const QSize needed = w.minimumSizeHint().expandedTo(w.minimumSize());
    QVERIFY2(needed.width() <= small.width() && needed.height() <= small.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(needed.width()).arg(needed.height())));
    w.resize(small);
    QTest::qWait(50);
    view.refreshNow();
    QCoreApplication::processEvents();

    view.tblFigures->resizeColumnToContents(0);
    QVERIFY(view.tblFigures->columnWidth(0) + view.tblFigures->columnWidth(1) <= view.tblFigures->viewport()->width());
    const QRect page(QPoint(0, 0), w.statistics().page()->size());
    for (QWidget *control : view.findChildren<QWidget *>()) {
        if (!control->isVisibleTo(&view)
            || (control->parentWidget() != &view && control->parentWidget() != view.fraTolerance))
            continue;
        const QRect place(control->mapTo(w.statistics().page(), QPoint(0, 0)), control->size());
        QVERIFY2(page.contains(place), qPrintable(control->objectName()));
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(control->objectName()));
        if (control->focusPolicy() == Qt::NoFocus && !qobject_cast<StatisticsChartView *>(control))
            continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    for (QLineEdit *field : {view.txtLower, view.txtUpper, view.txtNominal})
        QVERIFY2(field->width() >= field->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")),
                 qPrintable(field->objectName()));
}

QTEST_MAIN(TestOnlineStatistics)
#include "test_onlinestatistics.moc"
