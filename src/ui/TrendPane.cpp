// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TrendPane.h"

#include "AppContext.h"
#include "Mnemonic.h"
#include "SaveFiles.h"
#include "Trace.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QToolButton *TextButton(QWidget *parent, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

TrendPane::TrendPane(AppContext &ctx, TrendChartView::Axis xAxis, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_xAxis(xAxis)
    , m_chart(new TrendChartView(xAxis, this))
{
    setObjectName(QStringLiteral("trendPane"));
    cmdFollow = TextButton(this, "cmdFollow");
    cmdFollow->setCheckable(true);
    cmdFollow->setChecked(m_chart->follows());
    // Positions of a value list are complete: there is nothing new to follow.
    cmdFollow->setVisible(xAxis == TrendChartView::Axis::Time);
    cmdResetView = TextButton(this, "cmdResetView");
    cmdExport = TextButton(this, "cmdExport");
    cmdExport->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(cmdExport);
    mnExportPng = exportMenu->addAction(QString());
    mnExportPng->setObjectName(QStringLiteral("mnExportPng"));
    mnExportSvg = exportMenu->addAction(QString());
    mnExportSvg->setObjectName(QStringLiteral("mnExportSvg"));
    cmdExport->setMenu(exportMenu);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblTrendHint"));
    m_hint->setWordWrap(true);
    m_hint->setForegroundRole(QPalette::PlaceholderText);

    auto *tools = new QHBoxLayout;
    tools->addWidget(cmdFollow);
    tools->addWidget(cmdResetView);
    tools->addWidget(cmdExport);
    tools->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tools);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_hint);

    connect(cmdFollow, &QToolButton::toggled, m_chart, &TrendChartView::setFollow);
    connect(m_chart, &TrendChartView::followChanged, cmdFollow, &QToolButton::setChecked);
    connect(cmdResetView, &QToolButton::clicked, m_chart, &TrendChartView::resetView);
    connect(mnExportPng, &QAction::triggered, this, [this] { exportChart(QStringLiteral("png")); });
    connect(mnExportSvg, &QAction::triggered, this, [this] { exportChart(QStringLiteral("svg")); });
}

void TrendPane::applyTexts()
{
    cmdFollow->setText(m_ctx.Text(855));
    cmdFollow->setToolTip(m_ctx.Text(856));
    cmdResetView->setText(m_ctx.Text(857));
    cmdResetView->setToolTip(m_ctx.Text(858));
    cmdExport->setText(m_ctx.Text(859));
    mnExportPng->setText(m_ctx.Text(860));
    mnExportSvg->setText(m_ctx.Text(861));
    m_hint->setText(m_ctx.Text(m_xAxis == TrendChartView::Axis::Time ? 864 : 866));
    for (QToolButton *button : {cmdFollow, cmdResetView, cmdExport})
        button->setAccessibleName(WithoutMnemonic(button->text()));
    // The plot takes the keyboard for Home; its drawing area is reached too.
    const QString plotName = WithoutMnemonic(m_ctx.Text(m_xAxis == TrendChartView::Axis::Time ? 850 : 865));
    m_chart->setAccessibleName(plotName);
    m_chart->viewport()->setAccessibleName(plotName);
}

int TrendPane::addLine(const TrendPoints &points)
{
    return m_chart->addLine(points);
}

void TrendPane::setHoverText(std::function<QString(int line, int index)> text)
{
    m_chart->setHoverText(std::move(text));
}

void TrendPane::setAxisTitles(const QString &x, const QString &y)
{
    m_chart->setAxisTitles(x, y);
}

void TrendPane::setLimits(const std::optional<TrendLimitLines> &limits)
{
    m_chart->setLimits(limits);
}

void TrendPane::pointsChanged()
{
    m_chart->pointsChanged();
}

void TrendPane::exportChart(const QString &suffix)
{
    ExportTrendChart(m_ctx, *m_chart, suffix);
}

void ExportTrendChart(AppContext &ctx, TrendChartView &chart, const QString &suffix)
{
    SaveDialogRequest request;
    request.title = WithoutMnemonic(ctx.Text(suffix == QLatin1String("svg") ? 861 : 860));
    request.title.remove(QStringLiteral("..."));
    request.title.remove(QChar(0x2026));
    request.defaultSuffix = suffix;
    request.filter = ctx.Text(suffix == QLatin1String("svg") ? 863 : 862) + QStringLiteral(" (*.") + suffix
                     + QLatin1Char(')');
    const std::optional<QString> name = AskSaveFileName(ctx, request, 667);
    if (!name)
        return;
    QString error;
    if (!chart.exportTo(*name, suffix, &error)) {
        Trace(ctx, QStringLiteral("Trenddiagramm: Bild konnte nicht geschrieben werden: ") + *name);
        ReportSaveFailure(ctx, SaveResult::failed(*name + QStringLiteral(": ") + error));
    }
}

extern "C" Q_DECL_EXPORT TrendPlot *TavoMakeTrendPlot(AppContext &ctx, TrendPlot::Axis axis, QWidget *parent)
{
    return new TrendPane(ctx, axis, parent);
}
