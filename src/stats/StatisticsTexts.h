// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;

// Language texts of the statistics. Symbols are written as statisticians
// write them in every language and need no text.
namespace StatText {
inline constexpr int Statistics = 814;
inline constexpr int Tolerance = 815;
inline constexpr int LowerLimit = 816;
inline constexpr int UpperLimit = 817;
inline constexpr int Nominal = 818;
inline constexpr int SubgroupSize = 819;
inline constexpr int SingleValues = 820;
inline constexpr int Mean = 821;
inline constexpr int StandardDeviation = 822;
inline constexpr int Minimum = 823;
inline constexpr int Maximum = 824;
inline constexpr int Range = 825;
inline constexpr int Median = 826;
inline constexpr int Outside = 827;
inline constexpr int Count = 828;
inline constexpr int Histogram = 829;
inline constexpr int IndividualValues = 970;
inline constexpr int MovingRange = 971;
inline constexpr int SubgroupMeans = 972;
inline constexpr int SubgroupRanges = 973;
inline constexpr int SigmaWithin = 974;
inline constexpr int CentreLine = 975;
inline constexpr int UpperControlLimit = 976;
inline constexpr int LowerControlLimit = 977;
inline constexpr int UclShort = 978;
inline constexpr int LclShort = 979;
inline constexpr int LslShort = 980;
inline constexpr int UslShort = 981;
inline constexpr int OutOfControl = 982;
inline constexpr int LegendBeyond = 983;
inline constexpr int LegendRun = 984;
inline constexpr int NormalCurve = 985;
inline constexpr int ControlChart = 986;
inline constexpr int ExportPdf = 987;
inline constexpr int PdfDocument = 988;
inline constexpr int Print = 989;
inline constexpr int NoValues = 990;
inline constexpr int LowerNotBelowUpper = 991;
inline constexpr int NotANumber = 992;
inline constexpr int NominalOutside = 993;
inline constexpr int ListRecords = 994;
inline constexpr int GiveOneFile = 995;
inline constexpr int FileNotRead = 996;
inline constexpr int UnknownForm = 997;
inline constexpr int LinesSkipped = 998;
inline constexpr int MixedUnits = 999;
} // namespace StatText

namespace StatSymbol {
inline const QString XBar = QStringLiteral("x\u0304");
inline const QString XDoubleBar = QStringLiteral("x\u033F");
inline const QString RBar = QStringLiteral("R\u0304");
inline const QString MovingRangeBar = QStringLiteral("MR\u0304");
inline const QString Sigma = QStringLiteral("\u03C3");
} // namespace StatSymbol

// A language text, or the English one when the module lacks it (the
// command line runs also without language modules).
QString StatisticsText(const AppContext &ctx, int index);
// The same as a name: without its mnemonic mark and a closing colon.
QString StatisticsLabel(const AppContext &ctx, int index);
