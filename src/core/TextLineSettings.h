// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TelegramProtocol.h"

#include <QChar>
#include <QString>

#include <optional>

// The settings value of the online protocol that reads one line of text per value.
inline const QString TextLineProtocolName = ProtocolSetting(TelegramProtocol::TextLines);

// What ends a line: CR, LF, CR LF (an LF with or without the CR before it) or
// one character of the user's choice.
enum class LineEnd { Cr, Lf, CrLf, Character };

// Which character the instrument writes for the decimal point.
enum class DecimalMark { Point, Comma, Either };

// The instrument that sends a line of text per value (settings section
// "TextLines"): how its lines end, the expression that finds the value and
// unit, and how it is asked for a value.
struct TextLineSettings
{
    static constexpr int MaxRequestIntervalSeconds = 86400;
    static constexpr int MaxField = 99;

    QString preset;      // the preset last chosen; empty: an expression of the user's own
    int field = 1;       // the field number of the field presets
    QString pattern;     // with a group named value, optionally one named unit
    LineEnd lineEnd = LineEnd::CrLf;
    QChar endCharacter;  // LineEnd::Character only
    DecimalMark decimalMark = DecimalMark::Either;
    double factor = 1;
    QString unit;        // shown when the line has none
    QString request;     // as typed, with \r \n \t \\ \xHH escapes; empty: never asked
    int requestInterval = 0; // seconds; 0: only when the user asks
    QString portSettings = QStringLiteral("9600,n,8,1");

    // The factory settings: number and unit, CR LF, either decimal mark.
    static TextLineSettings Defaults();

    bool operator==(const TextLineSettings &) const = default;
};

// "CR", "LF", "CRLF", or the character in the escaped form of EscapeText.
QString LineEndText(LineEnd lineEnd, QChar character);
// cr, lf, crlf (any case) or exactly one character, also as an escape
// ("\x03", "\t"); a character CR or LF is the plain line end of that name.
std::optional<std::pair<LineEnd, QChar>> ParseLineEnd(const QString &text);

// "point", "comma", "any".
QString DecimalMarkText(DecimalMark mark);
// point, comma, any (any case); also "." and ",".
std::optional<DecimalMark> ParseDecimalMark(const QString &text);

// \r \n \t \\ and \xHH (two hex digits) become their characters; any other
// backslash stays as it is.
QString ResolveEscapes(const QString &text);
// The other way round: backslash, CR, LF, Tab and the other control
// characters as escapes, everything else as it is.
QString EscapeText(const QString &text);
