// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "StatisticsSnapshot.h"

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

struct AppContext;

// Figures as text: values to the decimals the measured values show, means
// and spreads two more, indices and percentages two; "—" for a figure that
// cannot be computed.
class FigureFormat final
{
public:
    // valueDecimals: -1 when the values came without texts (three are shown).
    FigureFormat(int valueDecimals, QChar decimalChar);

    static const QString &Missing();
    QString value(std::optional<double> figure) const;   // min, max, range, limits
    QString median(std::optional<double> figure) const;  // one decimal more
    QString spread(std::optional<double> figure) const;  // means, deviations, chart lines
    QString index(std::optional<double> figure) const;   // Cp .. Ppk, percentages
    QString number(double figure, int decimals) const;
    QString outside(std::optional<qint64> count, std::optional<double> percent) const;
    int valueDecimals() const { return m_decimals; }

private:
    int m_decimals;
    QChar m_decimalChar;
};

struct FigureRow
{
    QString label;
    QString value;
    bool operator==(const FigureRow &) const = default;
};

enum class ToleranceRows { Without, With };

// The figures in the order the view, the printout and the command list them.
QList<FigureRow> FigureRows(const AppContext &ctx, const StatisticsSnapshot &snapshot, const FigureFormat &format,
                            ToleranceRows tolerance = ToleranceRows::Without);

// One JSON object: n, mean, s, min, max, range, median, lower, upper,
// outside, cp, cpk, pp, ppk, subgroup, centre, ucl, lcl, r_centre, r_ucl,
// r_lcl, out_of_control, unit; null for a figure that cannot be computed.
// Numbers are written to the last digit that tells the double apart.
QByteArray StatisticsJson(const StatisticsSnapshot &snapshot, const QString &unit);
