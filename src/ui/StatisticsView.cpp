// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatisticsView.h"

#include "AppContext.h"
#include "FigureTableModel.h"
#include "StatisticsChartView.h"
#include "StatisticsFeed.h"
#include "StatisticsTexts.h"
#include "WindowParts.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Room for the widest figure: "-1234567,8901" or "1234 (100,00 %)".
constexpr int ValueColumnChars = 16;

} // namespace

StatisticsView::StatisticsView(AppContext &ctx, StatisticsFeed &feed, ToleranceSettings &settings,
                               Arrangement arrangement, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_feed(feed)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("StatisticsView"));
    InstallChartAccessibility();
    buildControls();
    arrange(arrangement);
    m_redrawTimer.setSingleShot(true);
    connect(&m_redrawTimer, &QTimer::timeout, this, &StatisticsView::redraw);
    connect(&m_feed, &StatisticsFeed::changed, this, &StatisticsView::scheduleRedraw);
    reloadSettings();
    redraw();
}

void StatisticsView::reloadSettings()
{
    showSettings();
    applyTolerance();
    m_feed.setSubgroupSize(m_settings.subgroupSize);
}

StatisticsView::~StatisticsView() = default;

void StatisticsView::buildControls()
{
    fraTolerance = Named(new QGroupBox(this), QStringLiteral("fraTolerance"));
    lblLower = Named(new QLabel(fraTolerance), QStringLiteral("lblLower"));
    lblUpper = Named(new QLabel(fraTolerance), QStringLiteral("lblUpper"));
    lblNominal = Named(new QLabel(fraTolerance), QStringLiteral("lblNominal"));
    lblSubgroup = Named(new QLabel(fraTolerance), QStringLiteral("lblSubgroup"));
    txtLower = Named(new QLineEdit(fraTolerance), QStringLiteral("txtLower"));
    txtUpper = Named(new QLineEdit(fraTolerance), QStringLiteral("txtUpper"));
    txtNominal = Named(new QLineEdit(fraTolerance), QStringLiteral("txtNominal"));
    spnSubgroup = Named(new QSpinBox(fraTolerance), QStringLiteral("spnSubgroup"));
    spnSubgroup->setRange(1, 10);
    lblLower->setBuddy(txtLower);
    lblUpper->setBuddy(txtUpper);
    lblNominal->setBuddy(txtNominal);
    lblSubgroup->setBuddy(spnSubgroup);

    lblProblem = Named(new QLabel(this), QStringLiteral("lblProblem"));
    lblProblem->setWordWrap(true);
    lblProblem->setVisible(false);
    QPalette problem = lblProblem->palette();
    problem.setColor(QPalette::WindowText, QColor(0xc8, 0x10, 0x10));
    lblProblem->setPalette(problem);

    m_figures = new FigureTableModel(this);
    tblFigures = Named(new QTableView(this), QStringLiteral("tblFigures"));
    tblFigures->setModel(m_figures);
    tblFigures->horizontalHeader()->hide();
    tblFigures->verticalHeader()->hide();
    tblFigures->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tblFigures->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tblFigures->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tblFigures->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblFigures->setSelectionMode(QAbstractItemView::SingleSelection);
    tblFigures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblFigures->setShowGrid(false);
    tblFigures->setAlternatingRowColors(true);
    tblFigures->setWordWrap(false);

    lblValues = Named(new QLabel(this), QStringLiteral("lblValues"));
    lblValues->setWordWrap(true);
    lblValues->setForegroundRole(QPalette::PlaceholderText);

    cmdPrint = Named(new QPushButton(this), QStringLiteral("cmdPrint"));
    cmdExport = Named(new QToolButton(this), QStringLiteral("cmdExport"));
    cmdExport->setPopupMode(QToolButton::InstantPopup);
    cmdExport->setToolButtonStyle(Qt::ToolButtonTextOnly);
    cmdExport->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *exportMenu = new QMenu(cmdExport);
    mnExportPdf = Named(exportMenu->addAction(QString()), QStringLiteral("mnExportPdf"));
    mnExportPng = Named(exportMenu->addAction(QString()), QStringLiteral("mnExportPng"));
    mnExportSvg = Named(exportMenu->addAction(QString()), QStringLiteral("mnExportSvg"));
    cmdExport->setMenu(exportMenu);

    picHistogram = Named(new StatisticsChartView(StatisticsChartView::Kind::Histogram, m_snapshot, this),
                         QStringLiteral("picHistogram"));
    picControlChart = Named(new StatisticsChartView(StatisticsChartView::Kind::ControlChart, m_snapshot, this),
                            QStringLiteral("picControlChart"));


    const auto edited = [this](QString ToleranceSettings::*field) {
        return [this, field](const QString &text) {
            m_settings.*field = text;
            m_settings.entered = true;
            applyTolerance();
        };
    };
    connect(txtLower, &QLineEdit::textEdited, this, edited(&ToleranceSettings::lower));
    connect(txtUpper, &QLineEdit::textEdited, this, edited(&ToleranceSettings::upper));
    connect(txtNominal, &QLineEdit::textEdited, this, edited(&ToleranceSettings::nominal));
    connect(spnSubgroup, &QSpinBox::valueChanged, this, [this](int size) {
        if (size == m_settings.subgroupSize)
            return;
        m_settings.subgroupSize = size;
        m_settings.entered = true;
        m_feed.setSubgroupSize(size);
    });
    connect(cmdPrint, &QPushButton::clicked, this, &StatisticsView::printReport);
    connect(mnExportPdf, &QAction::triggered, this, &StatisticsView::exportPdf);
    connect(mnExportPng, &QAction::triggered, this, [this] { exportCharts(QStringLiteral("png")); });
    connect(mnExportSvg, &QAction::triggered, this, [this] { exportCharts(QStringLiteral("svg")); });
}

void StatisticsView::arrange(Arrangement arrangement)
{
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdExport);
    buttons->addStretch(1);
    if (arrangement == Arrangement::SideBySide) {
        auto *form = new QFormLayout(fraTolerance);
        form->addRow(lblLower, txtLower);
        form->addRow(lblUpper, txtUpper);
        form->addRow(lblNominal, txtNominal);
        form->addRow(lblSubgroup, spnSubgroup);
        auto *left = new QVBoxLayout;
        left->addWidget(fraTolerance);
        left->addWidget(lblProblem);
        left->addWidget(tblFigures, 1);
        left->addWidget(lblValues);
        left->addLayout(buttons);
        auto *right = new QVBoxLayout;
        right->addWidget(picHistogram, 2);
        right->addWidget(picControlChart, 3);
        auto *layout = new QHBoxLayout(this);
        layout->addLayout(left, 0);
        layout->addLayout(right, 1);
        return;
    }
    auto *grid = new QGridLayout(fraTolerance);
    grid->addWidget(lblLower, 0, 0);
    grid->addWidget(txtLower, 0, 1);
    grid->addWidget(lblUpper, 0, 2);
    grid->addWidget(txtUpper, 0, 3);
    grid->addWidget(lblNominal, 1, 0);
    grid->addWidget(txtNominal, 1, 1);
    grid->addWidget(lblSubgroup, 1, 2);
    grid->addWidget(spnSubgroup, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto *figures = new QVBoxLayout;
    figures->addWidget(tblFigures, 1);
    figures->addWidget(lblValues);
    auto *middle = new QHBoxLayout;
    middle->addLayout(figures, 0);
    middle->addWidget(picHistogram, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fraTolerance);
    layout->addWidget(lblProblem);
    layout->addLayout(middle, 1);
    layout->addWidget(picControlChart, 1);
    layout->addLayout(buttons);
}

void StatisticsView::showSettings()
{
    txtLower->setText(m_settings.lower);
    txtUpper->setText(m_settings.upper);
    txtNominal->setText(m_settings.nominal);
    const QSignalBlocker quiet(spnSubgroup);
    spnSubgroup->setValue(std::clamp(m_settings.subgroupSize, 1, 10));
}

void StatisticsView::applyTexts()
{
    fraTolerance->setTitle(StatisticsText(m_ctx, StatText::Tolerance));
    lblLower->setText(StatisticsText(m_ctx, StatText::LowerLimit));
    lblUpper->setText(StatisticsText(m_ctx, StatText::UpperLimit));
    lblNominal->setText(StatisticsText(m_ctx, StatText::Nominal));
    lblSubgroup->setText(StatisticsText(m_ctx, StatText::SubgroupSize));
    spnSubgroup->setSpecialValueText(StatisticsLabel(m_ctx, StatText::SingleValues));
    cmdPrint->setText(m_ctx.Text(StatText::Print));
    cmdExport->setText(m_ctx.Text(859));
    mnExportPdf->setText(m_ctx.Text(StatText::ExportPdf));
    mnExportPng->setText(m_ctx.Text(860));
    mnExportSvg->setText(m_ctx.Text(861));
    txtLower->setAccessibleName(StatisticsLabel(m_ctx, StatText::LowerLimit));
    txtUpper->setAccessibleName(StatisticsLabel(m_ctx, StatText::UpperLimit));
    txtNominal->setAccessibleName(StatisticsLabel(m_ctx, StatText::Nominal));
    spnSubgroup->setAccessibleName(StatisticsLabel(m_ctx, StatText::SubgroupSize));
    tblFigures->setAccessibleName(StatisticsLabel(m_ctx, StatText::Statistics));
    cmdPrint->setAccessibleName(WithoutMnemonic(cmdPrint->text()).remove(QStringLiteral("...")));
    cmdExport->setAccessibleName(WithoutMnemonic(cmdExport->text()));
    picHistogram->setAccessibleName(StatisticsLabel(m_ctx, StatText::Histogram));
    picControlChart->setAccessibleName(StatisticsLabel(m_ctx, StatText::ControlChart));
    applyTolerance();
    redraw();
}

void StatisticsView::setDecimalChar(QChar decimalChar)
{
    if (decimalChar == m_decimalChar)
        return;
    m_decimalChar = decimalChar;
    scheduleRedraw();
}

void StatisticsView::setSource(std::function<QString()> source)
{
    m_source = std::move(source);
}

void StatisticsView::setValuesNote(const QString &note)
{
    lblValues->setText(note);
    lblValues->setVisible(!note.isEmpty());
}

void StatisticsView::applyTolerance()
{
    const ToleranceReading reading = ReadTolerance(m_settings.lower, m_settings.upper, m_settings.nominal);
    m_feed.setTolerance(reading.tolerance);
    QString problem;
    switch (reading.problem) {
    case ToleranceReading::Problem::None:
        break;
    case ToleranceReading::Problem::NotANumber:
        problem = m_ctx.Text(StatText::NotANumber);
        break;
    case ToleranceReading::Problem::LowerNotBelowUpper:
        problem = m_ctx.Text(StatText::LowerNotBelowUpper);
        break;
    case ToleranceReading::Problem::NominalOutside:
        problem = m_ctx.Text(StatText::NominalOutside);
        break;
    }
    lblProblem->setText(problem);
    lblProblem->setVisible(!problem.isEmpty());
    // The field the reason is about says it to screen readers as well.
    for (QLineEdit *field : {txtLower, txtUpper, txtNominal})
        field->setAccessibleDescription(QString());
    if (!reading.ok()) {
        QLineEdit *field = reading.field == ToleranceReading::Field::Lower   ? txtLower
                           : reading.field == ToleranceReading::Field::Upper ? txtUpper
                                                                              : txtNominal;
        field->setAccessibleDescription(problem);
    }
}

void StatisticsView::scheduleRedraw()
{
    if (m_redrawTimer.isActive())
        return;
    const qint64 since = m_sinceRedraw.isValid() ? m_sinceRedraw.elapsed() : RedrawGapMs;
    m_redrawTimer.start(int(std::max<qint64>(0, RedrawGapMs - since)));
}

void StatisticsView::refreshNow()
{
    m_redrawTimer.stop();
    redraw();
}

void StatisticsView::fitFigureTable()
{
    // As wide as the longest label of the language and a long figure, so
    // nothing is cut off.
    tblFigures->resizeColumnToContents(0);
    const QFontMetrics metrics = tblFigures->fontMetrics();
    const int width = tblFigures->columnWidth(0) + metrics.averageCharWidth() * ValueColumnChars
                      + 2 * tblFigures->frameWidth() + tblFigures->verticalScrollBar()->sizeHint().width();
    if (width != tblFigures->minimumWidth())
        tblFigures->setMinimumWidth(width);
}

ChartLook StatisticsView::chartLook() const
{
    ChartLook look;
    look.texts = ChartTexts::fromLanguage(m_ctx);
    look.decimalChar = m_decimalChar;
    look.valueDecimals = FigureFormat(m_snapshot.decimals, m_decimalChar).valueDecimals();
    look.valueUnit = m_feed.unit();
    return look;
}

void StatisticsView::redraw()
{
    m_sinceRedraw.start();
    TakeSnapshot(m_feed.statistics(), m_snapshot);
    m_figures->setRows(FigureRows(m_ctx, m_snapshot, FigureFormat(m_snapshot.decimals, m_decimalChar)));
    fitFigureTable();
    const ChartLook look = chartLook();
    picHistogram->setLook(look);
    picControlChart->setLook(look);
    describeCharts();
    emit redrawn();
}

void StatisticsView::describeCharts()
{
    const FigureFormat format(m_snapshot.decimals, m_decimalChar);
    const RunningFigures &f = m_snapshot.figures;
    const ChartTexts texts = ChartTexts::fromLanguage(m_ctx);
    const QString separator = QStringLiteral(" \u00B7 ");
    QStringList histogram = {QStringLiteral("n = %1").arg(f.n), StatSymbol::XBar + QStringLiteral(" = ") + format.spread(f.mean),
                             QStringLiteral("s = ") + format.spread(f.s)};
    if (m_snapshot.tolerance.lower)
        histogram.append(texts.lsl + QLatin1Char(' ') + format.value(m_snapshot.tolerance.lower));
    if (m_snapshot.tolerance.upper)
        histogram.append(texts.usl + QLatin1Char(' ') + format.value(m_snapshot.tolerance.upper));
    picHistogram->setAccessibleDescription(histogram.join(separator));
    QStringList chart = {texts.ucl + QLatin1Char(' ') + format.spread(f.ucl),
                         texts.centre + QLatin1Char(' ') + format.spread(f.centre),
                         texts.lcl + QLatin1Char(' ') + format.spread(f.lcl)};
    const auto &outOfControl = m_snapshot.chart.outOfControl;
    chart.append(StatisticsLabel(m_ctx, StatText::OutOfControl) + QStringLiteral(": ")
                 + (outOfControl ? QString::number(outOfControl->size()) : FigureFormat::Missing()));
    picControlChart->setAccessibleDescription(chart.join(separator));
}

StatisticsReport StatisticsView::report() const
{
    return MakeStatisticsReport(m_ctx, m_snapshot, m_feed.unit(), m_decimalChar, m_source ? m_source() : QString());
}

void StatisticsView::printReport()
{
    refreshNow();
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PrintStatisticsReport(m_ctx, *m_printer, report());
}

void StatisticsView::exportPdf()
{
    refreshNow();
    ExportStatisticsPdf(m_ctx, report());
}

void StatisticsView::exportCharts(const QString &suffix)
{
    refreshNow();
    ExportStatisticsCharts(m_ctx, report(), suffix);
}
