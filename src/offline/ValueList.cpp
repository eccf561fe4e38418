// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValueList.h"

#include "AppContext.h"
#include "DeviceTable.h"
#include "TextRoutines.h"

#include <cmath>
#include <cstddef>
#include <optional>

namespace {

enum class Suffix { None, CorrectedMark, NNField };

// How one device shows its records in one unit.
struct LineStyle
{
    QString gap;
    QString spacer;
    double MeasValue::*field;
    int width;
    int decimals;
    QString unitText;
    Suffix suffix;
};

struct RecordRange
{
    int first;
    int last;
};

std::optional<RecordRange> RecordsOf(qint32 devId)
{
    switch (devId) {
    case 0: return RecordRange{0, 510};
    case 1:
    case 2:
    case 3:
    case 256: return RecordRange{1, 250};
    default: return std::nullopt;
    }
}

// Unit systems: 0 millimetres, 1 inches, 2 metres; others have no style.
std::optional<LineStyle> StyleOf(qint32 devId, qint16 unitSystem)
{
    const QString two = QStringLiteral("  ");
    const QString four = QStringLiteral("    ");
    const QString five = QStringLiteral("     ");
    const QString one = QStringLiteral(" ");
    const QString none;
    const QString mm = QStringLiteral(" mm");
    const QString in = QStringLiteral(" in");
    const QString m = QStringLiteral(" m");
    const auto pick = [unitSystem](const LineStyle &millimetres, const LineStyle &inches,
                                   const LineStyle &metres) -> std::optional<LineStyle> {
        switch (unitSystem) {
        case 0: return millimetres;
        case 1: return inches;
        case 2: return metres;
        default: return std::nullopt;
        }
    };

    switch (devId) {
    case 0:
        return pick({two, four, &MeasValue::ValueMM, 8, 0, mm, Suffix::None},
                    {two, two, &MeasValue::ValueIN, 8, 1, in, Suffix::None},
                    {two, none, &MeasValue::ValueM, 8, 3, m, Suffix::None});
    case 1:
    case 256:
        return pick({two, two, &MeasValue::ValueMM, 8, 1, mm, Suffix::CorrectedMark},
                    {two, one, &MeasValue::ValueIN, 8, 2, in, Suffix::CorrectedMark},
                    {one, none, &MeasValue::ValueM, 8, 4, m, Suffix::CorrectedMark});
    case 2:
        return pick({two, four, &MeasValue::ValueMM, 8, 0, mm, Suffix::NNField},
                    {two, two, &MeasValue::ValueIN, 8, 1, in, Suffix::NNField},
                    {two, none, &MeasValue::ValueM, 8, 3, QStringLiteral(" m "), Suffix::NNField});
    case 3:
        return pick({five, two, &MeasValue::ValueMM, 5, 1, mm, Suffix::None},
                    {five, one, &MeasValue::ValueIN, 5, 2, in, Suffix::None},
                    {five, none, &MeasValue::ValueM, 5, 3, m, Suffix::None});
    default:
        return std::nullopt;
    }
}

QString SuffixOf(Suffix suffix, const MeasValue &value)
{
    switch (suffix) {
    case Suffix::CorrectedMark:
        return value.Mark == 1 ? QStringLiteral("    korr. Wert") : QString();
    case Suffix::NNField:
        return QString(13, QLatin1Char(' ')) + value.NN;
    case Suffix::None:
        break;
    }
    return QString();
}

QString LineOf(int number, const MeasValue &value, const LineStyle &style, const QString &decimalChar)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')) + style.gap + value.Sign + style.spacer
           + FormatFixed(std::abs(value.*style.field), style.width, style.decimals, decimalChar, QString())
           + style.unitText + SuffixOf(style.suffix, value);
}

} // namespace

QStringList DisplayData(AppContext &ctx, const MeasValueArray &global_values)
{
    const QString decimalChar = ctx.Dezimalpunkt == 1 ? QStringLiteral(",") : QStringLiteral(".");
    ctx.LastValueIndex = 0;

    const TavoDevice *device = SelectedDevice(ctx);
    const auto range = device ? RecordsOf(device->DevID) : std::nullopt;
    if (!range)
        return {};
    const auto style = StyleOf(device->DevID, ctx.Unitsystem);

    QStringList lines;
    lines.reserve(range->last - range->first + 1);
    // An unknown unit system repeats the line before (empty at first).
    QString line;
    for (int i = range->first; i <= range->last; ++i) {
        const MeasValue &value = global_values[std::size_t(i)];
        if (style)
            line = LineOf(i, value, *style, decimalChar);
        if (value.ValueMM != 0)
            ctx.LastValueIndex = i;
        lines.append(line);
    }
    return lines;
}
