// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FrmStatistik.h"

#include "AppContext.h"
#include "StatisticsFeed.h"
#include "StatisticsTexts.h"
#include "StatisticsView.h"
#include "ValueListStatistics.h"
#include "WindowParts.h"

#include <QShortcut>
#include <QVBoxLayout>

FrmStatistik::FrmStatistik(AppContext &ctx, QAbstractItemModel &valueList, std::function<QString()> source,
                           QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmStatistik"));
    m_feed = new StatisticsFeed(this);
    m_list = new ValueListStatistics(
        valueList, [&ctx] { return ValueTextNumber::ForValueList(ctx.Dezimalpunkt); }, *m_feed, this);
    m_view = new StatisticsView(ctx, *m_feed, ctx.Statistics.offline, StatisticsView::Arrangement::SideBySide, this);
    m_view->setSource(std::move(source));
    m_view->setDecimalChar(decimalChar());
    connect(m_feed, &StatisticsFeed::changed, this, [this] {
        m_view->setDecimalChar(decimalChar());
        showValuesNote();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    auto *close = new QShortcut(QKeySequence::Cancel, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(980, 690);
}

void FrmStatistik::applyTexts()
{
    setWindowTitle(m_ctx.AppName + QStringLiteral(" - ") + WithoutMnemonic(StatisticsText(m_ctx, StatText::Statistics)));
    m_view->applyTexts();
    showValuesNote();
    PrepareForKeyboardAndScreenReaders(*this);
}

QChar FrmStatistik::decimalChar() const
{
    return m_ctx.Dezimalpunkt == 1 ? QLatin1Char(',') : QLatin1Char('.');
}

void FrmStatistik::showValuesNote()
{
    const int n = m_feed->statistics().count();
    m_view->setValuesNote(n == 0 ? m_ctx.Text(StatText::NoValues)
                                 : m_ctx.Text(StatText::ListRecords).arg(n).arg(m_list->lastRecord()));
}
