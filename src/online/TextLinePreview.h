// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;
struct TextLineSettings;

// Language texts of the text-line protocol.
namespace TextLineText {
inline constexpr int ProtocolName = 846;
inline constexpr int UnreadLines = 847;
inline constexpr int EitherMark = 848;
inline constexpr int OptionsNeedTextProtocol = 849;
inline constexpr int Preset = 950;
inline constexpr int Expression = 951;
inline constexpr int LineEnd = 952;
inline constexpr int DecimalMark = 953;
inline constexpr int Factor = 954;
inline constexpr int Unit = 955;
inline constexpr int Request = 956;
inline constexpr int RequestInterval = 957;
inline constexpr int SampleLine = 958;
inline constexpr int ValueAndUnit = 959;
inline constexpr int OtherCharacter = 960;
inline constexpr int NoMatch = 961;
inline constexpr int NoNumber = 962;
inline constexpr int InvalidExpression = 963;
inline constexpr int NoValueGroup = 964;
inline constexpr int FieldNumber = 969;
}

// What the options show for a sample line (as the instrument sends it)
// under these settings: the value and unit that would be listed, or why
// there would be none; an invalid expression with the reason and its
// position. The text is empty for an empty line with a valid expression.
struct TextLinePreview
{
    QString text;
    bool readsValue = false;
};
TextLinePreview PreviewTextLine(const AppContext &ctx, const TextLineSettings &settings, const QString &line);
