// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FigureRows.h"

#include "StatisticsTexts.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int DecimalsWithoutText = 3;
constexpr int IndexDecimals = 2;

QString WithSymbol(const AppContext &ctx, int index, const QString &symbol)
{
    return StatisticsLabel(ctx, index) + QLatin1Char(' ') + symbol;
}

QByteArray JsonNumber(std::optional<double> figure)
{
    if (!figure || !std::isfinite(*figure))
        return QByteArrayLiteral("null");
    return QByteArray::number(*figure, 'g', QLocale::FloatingPointShortest);
}

QByteArray JsonString(const QString &text)
{
    QByteArray out = "\"";
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20) {
            out += QByteArrayLiteral("\\u00") + QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
            out += QString(c).toUtf8();
        }
    }
    return out + '"';
}

} // namespace

FigureFormat::FigureFormat(int valueDecimals, QChar decimalChar)
    : m_decimals(valueDecimals >= 0 ? valueDecimals : DecimalsWithoutText)
    , m_decimalChar(decimalChar)
{
}

const QString &FigureFormat::Missing()
{
    static const QString dash = QStringLiteral("\u2014");
    return dash;
}

QString FigureFormat::number(double figure, int decimals) const
{
    QString text = QString::number(figure, 'f', decimals);
    // A tiny negative rounds to nothing, not to "-0.00".
    static const QRegularExpression negativeZero(QStringLiteral("^-0(\\.0*)?$"));
    if (negativeZero.match(text).hasMatch())
        text.remove(0, 1);
    if (m_decimalChar != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), m_decimalChar);
    return text;
}

QString FigureFormat::value(std::optional<double> figure) const
{
    return figure ? number(*figure, m_decimals) : Missing();
}

QString FigureFormat::median(std::optional<double> figure) const
{
    return figure ? number(*figure, m_decimals + 1) : Missing();
}

QString FigureFormat::spread(std::optional<double> figure) const
{
    return figure ? number(*figure, m_decimals + 2) : Missing();
}

QString FigureFormat::index(std::optional<double> figure) const
{
    return figure ? number(*figure, IndexDecimals) : Missing();
}

QString FigureFormat::outside(std::optional<qint64> count, std::optional<double> percent) const
{
    if (!count || !percent)
        return Missing();
    return QStringLiteral("%1 (%2 %)").arg(*count).arg(index(percent));
}

QList<FigureRow> FigureRows(const AppContext &ctx, const StatisticsSnapshot &snapshot, const FigureFormat &format,
                            ToleranceRows tolerance)
{
    const RunningFigures &f = snapshot.figures;
    const bool single = f.subgroupSize == 1;
    const QString centreSymbol = single ? StatSymbol::XBar : StatSymbol::XDoubleBar;
    const QString rangeSymbol = single ? QStringLiteral("MR") : QStringLiteral("R");
    const QString rangeCentreSymbol = single ? StatSymbol::MovingRangeBar : StatSymbol::RBar;

    QList<FigureRow> rows;
    if (tolerance == ToleranceRows::With) {
        rows.append({StatisticsLabel(ctx, StatText::LowerLimit), format.value(snapshot.tolerance.lower)});
        rows.append({StatisticsLabel(ctx, StatText::UpperLimit), format.value(snapshot.tolerance.upper)});
        rows.append({StatisticsLabel(ctx, StatText::Nominal), format.value(snapshot.tolerance.nominal)});
        rows.append({StatisticsLabel(ctx, StatText::SubgroupSize),
                     single ? StatisticsLabel(ctx, StatText::SingleValues) : QString::number(f.subgroupSize)});
    }
    rows.append({WithSymbol(ctx, StatText::Count, QStringLiteral("n")), QString::number(f.n)});
    rows.append({WithSymbol(ctx, StatText::Mean, StatSymbol::XBar), format.spread(f.mean)});
    rows.append({WithSymbol(ctx, StatText::StandardDeviation, QStringLiteral("s")), format.spread(f.s)});
    rows.append({StatisticsLabel(ctx, StatText::Minimum), format.value(f.minimum)});
    rows.append({StatisticsLabel(ctx, StatText::Maximum), format.value(f.maximum)});
    rows.append({StatisticsLabel(ctx, StatText::Range), format.value(f.range)});
    rows.append({StatisticsLabel(ctx, StatText::Median), format.median(snapshot.order.median)});
    rows.append({StatisticsLabel(ctx, StatText::Outside), format.outside(f.outside, f.outsidePercent)});
    rows.append({WithSymbol(ctx, StatText::SigmaWithin, StatSymbol::Sigma), format.spread(f.sigmaWithin)});
    rows.append({QStringLiteral("Cp"), format.index(f.cp)});
    rows.append({QStringLiteral("Cpk"), format.index(f.cpk)});
    rows.append({QStringLiteral("Pp"), format.index(f.pp)});
    rows.append({QStringLiteral("Ppk"), format.index(f.ppk)});
    rows.append({WithSymbol(ctx, StatText::CentreLine, centreSymbol), format.spread(f.centre)});
    rows.append({WithSymbol(ctx, StatText::UpperControlLimit, centreSymbol), format.spread(f.ucl)});
    rows.append({WithSymbol(ctx, StatText::LowerControlLimit, centreSymbol), format.spread(f.lcl)});
    rows.append({WithSymbol(ctx, StatText::CentreLine, rangeCentreSymbol), format.spread(f.rCentre)});
    rows.append({WithSymbol(ctx, StatText::UpperControlLimit, rangeSymbol), format.spread(f.rUcl)});
    rows.append({WithSymbol(ctx, StatText::LowerControlLimit, rangeSymbol), format.spread(f.rLcl)});
    const auto &outOfControl = snapshot.chart.outOfControl;
    rows.append({StatisticsLabel(ctx, StatText::OutOfControl),
                 outOfControl ? QString::number(outOfControl->size()) : FigureFormat::Missing()});
    return rows;
}

QByteArray StatisticsJson(const StatisticsSnapshot &snapshot, const QString &unit)
{
    const RunningFigures &f = snapshot.figures;
    const auto count = [](std::optional<qint64> value) {
        return value ? QByteArray::number(*value) : QByteArrayLiteral("null");
    };
    QByteArray positions = "null";
    if (snapshot.chart.outOfControl) {
        positions = "[";
        for (const qint64 position : *snapshot.chart.outOfControl) {
            if (positions.size() > 1)
                positions += ',';
            positions += QByteArray::number(position);
        }
        positions += ']';
    }
    const QList<std::pair<const char *, QByteArray>> fields = {
        {"n", QByteArray::number(f.n)},
        {"mean", JsonNumber(f.mean)},
        {"s", JsonNumber(f.s)},
        {"min", JsonNumber(f.minimum)},
        {"max", JsonNumber(f.maximum)},
        {"range", JsonNumber(f.range)},
        {"median", JsonNumber(snapshot.order.median)},
        {"lower", JsonNumber(snapshot.tolerance.lower)},
        {"upper", JsonNumber(snapshot.tolerance.upper)},
        {"outside", count(f.outside)},
        {"cp", JsonNumber(f.cp)},
        {"cpk", JsonNumber(f.cpk)},
        {"pp", JsonNumber(f.pp)},
        {"ppk", JsonNumber(f.ppk)},
        {"subgroup", QByteArray::number(f.subgroupSize)},
        {"centre", JsonNumber(f.centre)},
        {"ucl", JsonNumber(f.ucl)},
        {"lcl", JsonNumber(f.lcl)},
        {"r_centre", JsonNumber(f.rCentre)},
        {"r_ucl", JsonNumber(f.rUcl)},
        {"r_lcl", JsonNumber(f.rLcl)},
        {"out_of_control", positions},
        {"unit", unit.isEmpty() ? QByteArrayLiteral("null") : JsonString(unit)},
    };
    QByteArray json = "{";
    for (const auto &[key, value] : fields) {
        if (json.size() > 1)
            json += ',';
        json += '"' + QByteArray(key) + "\":" + value;
    }
    return json + '}';
}
