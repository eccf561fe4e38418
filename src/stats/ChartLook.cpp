// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChartLook.h"

#include "AppContext.h"
#include "FigureRows.h"
#include "StatisticsTexts.h"

#include <QPalette>

namespace {

bool IsDark(const QColor &colour)
{
    return colour.lightnessF() < 0.5;
}

} // namespace

ChartColours ChartColours::fromPalette(const QPalette &palette)
{
    ChartColours c = forPaper();
    c.background = palette.color(QPalette::Base);
    c.text = palette.color(QPalette::Text);
    c.axis = palette.color(QPalette::Text);
    c.grid = palette.color(QPalette::Mid);
    c.grid.setAlphaF(0.35f);
    if (IsDark(c.background)) {
        c.bar = QColor(0x4f, 0x7f, 0xb8);
        c.barEdge = QColor(0x9f, 0xc3, 0xeb);
        c.line = QColor(0x9f, 0xc3, 0xeb);
        c.centre = QColor(0x6f, 0xcf, 0x7f);
        c.controlLimit = QColor(0xe6, 0x9a, 0x3c);
        c.specification = QColor(0xff, 0x6b, 0x6b);
        c.curve = QColor(0xf0, 0xf0, 0xf0);
        c.beyond = QColor(0xff, 0x5a, 0x5a);
        c.run = QColor(0xff, 0xb0, 0x40);
    }
    return c;
}

ChartColours ChartColours::forPaper()
{
    ChartColours c;
    c.background = Qt::white;
    c.text = Qt::black;
    c.axis = Qt::black;
    c.grid = QColor(0xd8, 0xd8, 0xd8);
    c.bar = QColor(0xa9, 0xc6, 0xe8);
    c.barEdge = QColor(0x2f, 0x5f, 0x98);
    c.line = QColor(0x2f, 0x5f, 0x98);
    c.centre = QColor(0x1b, 0x7f, 0x2f);
    c.controlLimit = QColor(0xc0, 0x6a, 0x00);
    c.specification = QColor(0xc8, 0x10, 0x10);
    c.curve = QColor(0x20, 0x20, 0x20);
    c.beyond = QColor(0xd0, 0x10, 0x10);
    c.run = QColor(0xd8, 0x80, 0x00);
    return c;
}

ChartTexts ChartTexts::fromLanguage(const AppContext &ctx)
{
    ChartTexts t;
    t.histogram = StatisticsLabel(ctx, StatText::Histogram);
    t.normalCurve = StatisticsLabel(ctx, StatText::NormalCurve);
    t.lsl = StatisticsLabel(ctx, StatText::LslShort);
    t.usl = StatisticsLabel(ctx, StatText::UslShort);
    t.nominal = StatisticsLabel(ctx, StatText::Nominal);
    t.individuals = StatisticsLabel(ctx, StatText::IndividualValues);
    t.movingRanges = StatisticsLabel(ctx, StatText::MovingRange);
    t.subgroupMeans = StatisticsLabel(ctx, StatText::SubgroupMeans);
    t.subgroupRanges = StatisticsLabel(ctx, StatText::SubgroupRanges);
    t.centre = StatisticsLabel(ctx, StatText::CentreLine);
    t.ucl = StatisticsLabel(ctx, StatText::UclShort);
    t.lcl = StatisticsLabel(ctx, StatText::LclShort);
    t.beyond = StatisticsLabel(ctx, StatText::LegendBeyond);
    t.run = StatisticsLabel(ctx, StatText::LegendRun);
    t.noValues = StatisticsLabel(ctx, StatText::NoValues);
    return t;
}

QString ChartLook::number(double value, int decimals) const
{
    return FigureFormat(valueDecimals, decimalChar).number(value, decimals);
}
