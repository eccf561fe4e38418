// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SendKeys.h"

#include <QSet>

#include <algorithm>
#include <optional>

KeyStroke KeyStroke::Character(char32_t c, KeyModifiers mods)
{
    KeyStroke stroke;
    stroke.character = c;
    stroke.modifiers = mods;
    return stroke;
}

KeyStroke KeyStroke::Named(KeyName name, KeyModifiers mods)
{
    KeyStroke stroke;
    stroke.key = name;
    stroke.modifiers = mods;
    return stroke;
}

namespace {

struct NameEntry
{
    const char *name;
    KeyName key;
};

// The first name of each key is the one KeystrokesText writes.
constexpr NameEntry KeyNames[] = {
    {"ENTER", KeyName::Enter},         {"TAB", KeyName::Tab},       {"BACKSPACE", KeyName::Backspace},
    {"BS", KeyName::Backspace},        {"BKSP", KeyName::Backspace}, {"ESC", KeyName::Escape},
    {"ESCAPE", KeyName::Escape},       {"DEL", KeyName::Delete},    {"DELETE", KeyName::Delete},
};

std::optional<KeyName> LookUpName(const QString &name)
{
    for (const NameEntry &entry : KeyNames) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.key;
    }
    return std::nullopt;
}

QString NameOf(KeyName key)
{
    for (const NameEntry &entry : KeyNames) {
        if (entry.key == key)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

bool IsModifier(char32_t c)
{
    return c == U'+' || c == U'^' || c == U'%';
}

KeyModifier ModifierOf(char32_t c)
{
    return c == U'+' ? KeyModifier::Shift : c == U'^' ? KeyModifier::Control : KeyModifier::Alt;
}

QString FromUcs4(const QList<char32_t> &codes, qsizetype from, qsizetype count)
{
    return QString::fromUcs4(codes.constData() + from, count);
}

// Recursive-descent parser over code points.
class Parser
{
public:
    explicit Parser(const QString &text)
    {
        const QList<uint> codes = text.toUcs4();
        m_codes.reserve(codes.size());
        for (uint code : codes)
            m_codes.append(char32_t(code));
    }

    QList<KeyStroke> parseAll()
    {
        QList<KeyStroke> out;
        while (m_pos < m_codes.size())
            parseStep(out, {}, false);
        return out;
    }

private:
    // Parses one step at m_pos into out: a stroke, a braced item, a group, or
    // a modifier run with what it acts on. Returns false when a ")" ends the
    // group being parsed (the ")" is consumed) - only when insideGroup.
    bool parseStep(QList<KeyStroke> &out, KeyModifiers held, bool insideGroup)
    {
        const qsizetype start = m_pos;
        KeyModifiers mods = held;
        while (m_pos < m_codes.size() && IsModifier(m_codes[m_pos])) {
            mods |= ModifierOf(m_codes[m_pos]);
            ++m_pos;
        }
        const bool hasModifiers = m_pos > start;

        if (m_pos >= m_codes.size() || (hasModifiers && insideGroup && m_codes[m_pos] == U')')) {
            // Modifiers with nothing to act on: typed as themselves.
            appendLiteral(out, start, m_pos, held);
            return true;
        }

        const char32_t c = m_codes[m_pos];
        if (c == U'{') {
            if (parseBraced(out, mods))
                return true;
            appendLiteral(out, start, m_pos + 1, held);
            ++m_pos;
            return true;
        }
        if (c == U'(') {
            if (parseGroup(out, mods))
                return true;
            appendLiteral(out, start, m_pos + 1, held);
            ++m_pos;
            return true;
        }
        if (c == U')') {
            if (insideGroup) {
                ++m_pos;
                return false;
            }
            // A ")" that closes nothing is typed as itself, like its modifiers.
            appendLiteral(out, start, m_pos + 1, held);
            ++m_pos;
            return true;
        }
        ++m_pos;
        if (c == U'~')
            out.append(KeyStroke::Named(KeyName::Enter, mods));
        else
            out.append(KeyStroke::Character(c, mods));
        return true;
    }

    // "{...}" at m_pos. On success appends its strokes and moves past it;
    // on malformed input leaves m_pos and out as they were.
    bool parseBraced(QList<KeyStroke> &out, KeyModifiers mods)
    {
        const qsizetype open = m_pos;
        // The first character inside belongs to the item, so "{}}" and "{{}" work.
        if (open + 1 >= m_codes.size())
            return false;
        qsizetype close = -1;
        for (qsizetype i = open + 2; i < m_codes.size(); ++i) {
            if (m_codes[i] == U'}') {
                close = i;
                break;
            }
        }
        if (close < 0)
            return false;

        qsizetype nameEnd = close;
        int count = 1;
        // "{X n}": a count after the last space (the space is not the first character).
        for (qsizetype i = close - 1; i > open + 1; --i) {
            if (m_codes[i] == U' ') {
                const QString digits = FromUcs4(m_codes, i + 1, close - i - 1);
                bool ok = false;
                const int n = digits.toInt(&ok);
                const bool allDigits = !digits.isEmpty()
                    && std::all_of(digits.cbegin(), digits.cend(), [](QChar d) { return d >= u'0' && d <= u'9'; });
                if (!allDigits || !ok || n > MaxRepeat)
                    return false;
                count = n;
                nameEnd = i;
                break;
            }
        }

        const qsizetype nameLength = nameEnd - open - 1;
        KeyStroke stroke;
        if (nameLength == 1) {
            stroke = KeyStroke::Character(m_codes[open + 1], mods);
        } else if (const auto key = LookUpName(FromUcs4(m_codes, open + 1, nameLength))) {
            stroke = KeyStroke::Named(*key, mods);
        } else {
            return false;
        }
        for (int i = 0; i < count; ++i)
            out.append(stroke);
        m_pos = close + 1;
        return true;
    }

    // "(...)" at m_pos: every stroke inside gets mods as well. On a missing
    // ")" leaves m_pos and out as they were.
    bool parseGroup(QList<KeyStroke> &out, KeyModifiers mods)
    {
        const qsizetype open = m_pos;
        if (m_depth >= MaxGroupDepth || m_unclosed.contains(open))
            return false;
        ++m_depth;
        QList<KeyStroke> inner;
        m_pos = open + 1;
        bool closed = false;
        while (m_pos < m_codes.size()) {
            if (!parseStep(inner, mods, true)) {
                closed = true;
                break;
            }
        }
        --m_depth;
        if (closed) {
            out.append(inner);
            return true;
        }
        // Remembered, so nested unclosed groups are not parsed again and again.
        m_unclosed.insert(open);
        m_pos = open;
        return false;
    }

    void appendLiteral(QList<KeyStroke> &out, qsizetype from, qsizetype to, KeyModifiers held) const
    {
        for (qsizetype i = from; i < to; ++i)
            out.append(KeyStroke::Character(m_codes[i], held));
    }

    // Deeper nesting is typed literally rather than risking the stack.
    static constexpr int MaxGroupDepth = 32;

    QList<char32_t> m_codes;
    qsizetype m_pos = 0;
    int m_depth = 0;
    QSet<qsizetype> m_unclosed; // "(" positions known to have no ")"
};

bool IsSpecial(char32_t c)
{
    switch (c) {
    case U'+': case U'^': case U'%': case U'~': case U'(': case U')':
    case U'{': case U'}': case U'[': case U']':
        return true;
    default:
        return false;
    }
}

} // namespace

QList<KeyStroke> ParseSendKeys(const QString &text)
{
    return Parser(text).parseAll();
}

QList<KeyStroke> LiteralKeystrokes(const QString &text)
{
    QList<KeyStroke> out;
    const QList<uint> codes = text.toUcs4();
    out.reserve(codes.size());
    for (uint code : codes)
        out.append(KeyStroke::Character(char32_t(code)));
    return out;
}

QString KeystrokesText(const QList<KeyStroke> &strokes)
{
    QString text;
    for (const KeyStroke &stroke : strokes) {
        if (stroke.modifiers.testFlag(KeyModifier::Shift))
            text += u'+';
        if (stroke.modifiers.testFlag(KeyModifier::Control))
            text += u'^';
        if (stroke.modifiers.testFlag(KeyModifier::Alt))
            text += u'%';
        if (!stroke.isCharacter()) {
            text += u'{' + NameOf(stroke.key) + u'}';
            continue;
        }
        const QString character = QString::fromUcs4(&stroke.character, 1);
        if (IsSpecial(stroke.character))
            text += u'{' + character + u'}';
        else
            text += character;
    }
    return text;
}
