// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FrmProfil.h"

#include "AppContext.h"
#include "ListTrendFeed.h"
#include "TrendPane.h"
#include "ValueTextNumber.h"
#include "WindowParts.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

FrmProfil::FrmProfil(AppContext &ctx, QAbstractItemModel &valueList, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ctx(ctx)
    , m_valueList(valueList)
{
    setObjectName(QStringLiteral("FrmProfil"));
    m_feed = new ListTrendFeed(
        valueList,
        [&ctx](const QString &line) {
            return ValueListLinePoint(line, ValueTextNumber::ForValueList(ctx.Dezimalpunkt));
        },
        this);
    auto *layout = new QVBoxLayout(this);
    QString error;
    m_plot = MakeTrendPlot(ctx, TrendPlot::Axis::Position, this, &error);
    if (m_plot) {
        m_plot->addLine(m_feed->points());
        m_plot->setHoverText([this](int, int index) {
            return m_valueList.index(index, 0).data().toString().trimmed();
        });
        connect(m_feed, &ListTrendFeed::changed, this, [this] {
            showUnit();
            m_plot->pointsChanged();
        });
        layout->addWidget(m_plot->widget());
    } else {
        // Without the plot module the window says why instead of drawing.
        auto *reason = new QLabel(error, this);
        reason->setObjectName(QStringLiteral("lblTrendMissing"));
        reason->setWordWrap(true);
        layout->addWidget(reason);
    }
    auto *close = new QShortcut(QKeySequence::Cancel, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(760, 480);
}

void FrmProfil::applyTexts()
{
    setWindowTitle(m_ctx.AppName + QStringLiteral(" - ") + WithoutMnemonic(m_ctx.Text(865)));
    if (m_plot)
        m_plot->applyTexts();
    showUnit();
}

TrendPane &FrmProfil::pane()
{
    if (!m_plot)
        qFatal("The trend plot module is missing");
    return static_cast<TrendPane &>(*m_plot);
}

void FrmProfil::showUnit()
{
    if (!m_plot)
        return;
    static const char *const units[] = {"mm", "in", "m"};
    QString unit = m_feed->unit();
    if (unit.isEmpty() && m_ctx.Unitsystem >= 0 && m_ctx.Unitsystem <= 2)
        unit = QLatin1String(units[m_ctx.Unitsystem]);
    QString valueTitle = m_ctx.Text(853);
    if (!unit.isEmpty())
        valueTitle += QStringLiteral(" (") + unit + QLatin1Char(')');
    m_plot->setAxisTitles(m_ctx.Text(854), valueTitle);
}
