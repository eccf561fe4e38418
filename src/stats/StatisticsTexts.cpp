// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatisticsTexts.h"

#include "AppContext.h"

#include <QHash>

namespace {

const QHash<int, QString> &EnglishTexts()
{
    static const QHash<int, QString> texts = {
        {StatText::Statistics, QStringLiteral("&Statistics")},
        {StatText::Tolerance, QStringLiteral("Tolerance")},
        {StatText::LowerLimit, QStringLiteral("&Lower limit:")},
        {StatText::UpperLimit, QStringLiteral("&Upper limit:")},
        {StatText::Nominal, QStringLiteral("&Nominal value:")},
        {StatText::SubgroupSize, QStringLiteral("Sub&group size:")},
        {StatText::SingleValues, QStringLiteral("Single values")},
        {StatText::Mean, QStringLiteral("Mean")},
        {StatText::StandardDeviation, QStringLiteral("Standard deviation")},
        {StatText::Minimum, QStringLiteral("Minimum")},
        {StatText::Maximum, QStringLiteral("Maximum")},
        {StatText::Range, QStringLiteral("Range")},
        {StatText::Median, QStringLiteral("Median")},
        {StatText::Outside, QStringLiteral("Outside the tolerance")},
        {StatText::Count, QStringLiteral("Number of values")},
        {StatText::Histogram, QStringLiteral("Histogram")},
        {StatText::IndividualValues, QStringLiteral("Individual values")},
        {StatText::MovingRange, QStringLiteral("Moving range")},
        {StatText::SubgroupMeans, QStringLiteral("Subgroup means")},
        {StatText::SubgroupRanges, QStringLiteral("Subgroup ranges")},
        {StatText::SigmaWithin, QStringLiteral("Standard deviation within")},
        {StatText::CentreLine, QStringLiteral("Centre line")},
        {StatText::UpperControlLimit, QStringLiteral("Upper control limit")},
        {StatText::LowerControlLimit, QStringLiteral("Lower control limit")},
        {StatText::UclShort, QStringLiteral("UCL")},
        {StatText::LclShort, QStringLiteral("LCL")},
        {StatText::LslShort, QStringLiteral("LSL")},
        {StatText::UslShort, QStringLiteral("USL")},
        {StatText::OutOfControl, QStringLiteral("Points out of control")},
        {StatText::LegendBeyond, QStringLiteral("Beyond a control limit")},
        {StatText::LegendRun, QStringLiteral("8 in a row on one side of the centre line")},
        {StatText::NormalCurve, QStringLiteral("Normal distribution")},
        {StatText::NoValues, QStringLiteral("No values yet.")},
    };
    return texts;
}

} // namespace

QString StatisticsLabel(const AppContext &ctx, int index)
{
    QString text = StatisticsText(ctx, index);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QString StatisticsText(const AppContext &ctx, int index)
{
    const QString &text = ctx.Text(index);
    if (!text.isEmpty())
        return text;
    return EnglishTexts().value(index);
}
