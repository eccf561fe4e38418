// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StatsCommand.h"

#include "AppContext.h"
#include "CommandOptions.h"
#include "Console.h"
#include "FigureRows.h"
#include "MeasuredValues.h"
#include "ProcessStatistics.h"
#include "StatisticsSnapshot.h"
#include "StatisticsTexts.h"
#include "Trace.h"

#include <QDir>

#include <algorithm>
#include <optional>

namespace {

int StatsUsageError(const AppContext &ctx, const QString &text)
{
    ReportError(text + QLatin1Char('\n')
                + CliString(ctx, CliText::SeeHelp,
                            "Use \"tavo-connect --help\" for the commands and \"tavo-connect COMMAND --help\" for their options."));
    return ExitUsage;
}

QString InvalidOption(const AppContext &ctx, const QString &option, const QString &value, const QString &expected)
{
    return QStringLiteral("%1 --%2 \"%3\" (%4)")
        .arg(CliString(ctx, CliText::InvalidValue, "Invalid value:"), option, value, expected);
}

// Characters a terminal shows on the same place as the one before them.
qsizetype ShownWidth(const QString &text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) {
        return c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing;
    });
}

QString Table(const QString &heading, const QList<FigureRow> &rows)
{
    qsizetype labelWidth = 0;
    qsizetype valueWidth = 0;
    for (const FigureRow &row : rows) {
        labelWidth = std::max(labelWidth, ShownWidth(row.label));
        valueWidth = std::max(valueWidth, ShownWidth(row.value));
    }
    QString text = heading + QLatin1Char('\n');
    for (const FigureRow &row : rows) {
        text += row.label + QString(labelWidth - ShownWidth(row.label) + 2, QLatin1Char(' '))
                + QString(valueWidth - ShownWidth(row.value), QLatin1Char(' ')) + row.value + QLatin1Char('\n');
    }
    return text;
}

} // namespace

int RunStatsCommand(const AppContext &ctx, const CommandOptions &options)
{
    if (options.files().size() != 1)
        return StatsUsageError(ctx, CliString(ctx, StatText::GiveOneFile, "Give one file of measured values."));
    Tolerance tolerance;
    for (const char *name : {"lower", "upper"}) {
        const QString option = QLatin1String(name);
        if (!options.isSet(option))
            continue;
        const std::optional<double> limit = ParseTypedNumber(options.value(option));
        if (!limit)
            return StatsUsageError(ctx, InvalidOption(ctx, option, options.value(option), QStringLiteral("12.5, -0,02")));
        (option == QLatin1String("lower") ? tolerance.lower : tolerance.upper) = limit;
    }
    if (tolerance.lower && tolerance.upper && !(*tolerance.lower < *tolerance.upper))
        return StatsUsageError(ctx, CliString(ctx, StatText::LowerNotBelowUpper,
                                              "The lower limit must be below the upper limit."));
    int subgroup = 1;
    if (options.isSet(QStringLiteral("subgroup"))) {
        bool ok = false;
        subgroup = options.value(QStringLiteral("subgroup")).trimmed().toInt(&ok);
        if (!ok || subgroup < 1 || subgroup > 10)
            return StatsUsageError(ctx, InvalidOption(ctx, QStringLiteral("subgroup"),
                                                      options.value(QStringLiteral("subgroup")), QStringLiteral("1..10")));
    }

    const QString path = options.files().first();
    const ValueFile file = ReadValueFile(path, OnlineValueReader(ctx.DecimalChar, ctx.ThousandsSeparator));
    const QString shownPath = QDir::toNativeSeparators(path);
    if (file.outcome == ValueFile::Outcome::NotOpened) {
        ReportError(CliString(ctx, StatText::FileNotRead, "The file cannot be read:") + QLatin1Char(' ') + shownPath
                    + QStringLiteral(": ") + file.error);
        return ExitDeviceFailure;
    }
    if (file.outcome == ValueFile::Outcome::UnknownForm) {
        ReportError(CliString(ctx, StatText::UnknownForm, "The file holds no measured values in a known form:")
                    + QLatin1Char(' ') + shownPath);
        return ExitDeviceFailure;
    }
    Trace(ctx, QStringLiteral("Statistik: %1 Werte aus %2, %3 Zeilen ohne Wert")
                   .arg(file.values.size())
                   .arg(path)
                   .arg(file.skippedLines));
    if (file.skippedLines > 0)
        PrintError(CliString(ctx, StatText::LinesSkipped, "Lines without a value were skipped:")
                   + QStringLiteral(" %1\n").arg(file.skippedLines));
    if (file.units.size() > 1)
        PrintError(CliString(ctx, StatText::MixedUnits, "The values have different units:") + QLatin1Char(' ')
                   + file.units.join(QStringLiteral(", ")) + QLatin1Char('\n'));

    ProcessStatistics statistics;
    statistics.setTolerance(tolerance);
    statistics.setSubgroupSize(subgroup);
    for (const ValueNumber &value : file.values)
        statistics.append(value.value, value.decimals);
    const StatisticsSnapshot snapshot = TakeSnapshot(statistics);
    const QString unit = file.units.isEmpty() ? QString() : file.units.last();
    if (options.isSet(QStringLiteral("json"))) {
        PrintOut(QString::fromUtf8(StatisticsJson(snapshot, unit)) + QLatin1Char('\n'));
        return ExitSuccess;
    }
    QString heading = shownPath;
    if (!unit.isEmpty())
        heading += QStringLiteral(" (") + unit + QLatin1Char(')');
    PrintOut(Table(heading, FigureRows(ctx, snapshot, FigureFormat(snapshot.decimals, QLatin1Char('.')),
                                       ToleranceRows::With)));
    return ExitSuccess;
}
