// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextLineSettings.h"

#include "TextLinePresets.h"

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

TextLineSettings TextLineSettings::Defaults()
{
    TextLineSettings settings;
    settings.preset = DefaultTextLinePreset;
    settings.pattern = TextLinePresetExpression(settings.preset, settings.field);
    return settings;
}

QString LineEndText(LineEnd lineEnd, QChar character)
{
    switch (lineEnd) {
    case LineEnd::Cr:
        return QStringLiteral("CR");
    case LineEnd::Lf:
        return QStringLiteral("LF");
    case LineEnd::CrLf:
        return QStringLiteral("CRLF");
    case LineEnd::Character:
        break;
    }
    return EscapeText(QString(character));
}

std::optional<std::pair<LineEnd, QChar>> ParseLineEnd(const QString &text)
{
    const QString name = text.toLower();
    if (name == QLatin1String("cr"))
        return std::pair{LineEnd::Cr, QChar()};
    if (name == QLatin1String("lf"))
        return std::pair{LineEnd::Lf, QChar()};
    if (name == QLatin1String("crlf"))
        return std::pair{LineEnd::CrLf, QChar()};
    const QString character = ResolveEscapes(text);
    if (character.size() != 1)
        return std::nullopt;
    if (character.at(0) == QLatin1Char('\r'))
        return std::pair{LineEnd::Cr, QChar()};
    if (character.at(0) == QLatin1Char('\n'))
        return std::pair{LineEnd::Lf, QChar()};
    return std::pair{LineEnd::Character, character.at(0)};
}

QString DecimalMarkText(DecimalMark mark)
{
    switch (mark) {
    case DecimalMark::Point:
        return QStringLiteral("point");
    case DecimalMark::Comma:
        return QStringLiteral("comma");
    case DecimalMark::Either:
        break;
    }
    return QStringLiteral("any");
}

std::optional<DecimalMark> ParseDecimalMark(const QString &text)
{
    const QString name = text.trimmed().toLower();
    if (name == QLatin1String("point") || name == QLatin1String("."))
        return DecimalMark::Point;
    if (name == QLatin1String("comma") || name == QLatin1String(","))
        return DecimalMark::Comma;
    if (name == QLatin1String("any"))
        return DecimalMark::Either;
    return std::nullopt;
}

QString ResolveEscapes(const QString &text)
{
    QString resolved;
    resolved.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            resolved += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('r')) {
            resolved += QLatin1Char('\r');
        } else if (next == QLatin1Char('n')) {
            resolved += QLatin1Char('\n');
        } else if (next == QLatin1Char('t')) {
            resolved += QLatin1Char('\t');
        } else if (next == QLatin1Char('\\')) {
            resolved += QLatin1Char('\\');
        } else if (next == QLatin1Char('x') && i + 3 < text.size() && HexDigit(text.at(i + 2)) >= 0
                   && HexDigit(text.at(i + 3)) >= 0) {
            resolved += QChar(HexDigit(text.at(i + 2)) * 16 + HexDigit(text.at(i + 3)));
            i += 2;
        } else {
            resolved += c; // not an escape: the backslash is a character of its own
            continue;
        }
        ++i;
    }
    return resolved;
}

QString EscapeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\')
            escaped += QStringLiteral("\\\\");
        else if (u == '\r')
            escaped += QStringLiteral("\\r");
        else if (u == '\n')
            escaped += QStringLiteral("\\n");
        else if (u == '\t')
            escaped += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            escaped += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}
