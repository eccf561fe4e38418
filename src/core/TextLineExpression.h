// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRegularExpression>
#include <QString>

// The user's expression for a line of text, compiled once. It must hold a
// group named value; a group named unit is optional. Each match is bounded:
// the expression gets a backtracking limit, so a pathological one gives up on
// a line (no match) rather than keep the window busy.
class TextLineExpression final
{
public:
    enum class Problem { None, Syntax, NoValueGroup };

    // Matching steps one line may take; far more than any sensible expression
    // needs on 256 characters, far less than a second.
    static constexpr int MatchLimit = 100000;

    explicit TextLineExpression(const QString &pattern = QString());

    bool isValid() const { return m_problem == Problem::None; }
    Problem problem() const { return m_problem; }
    // Syntax: the compiler's reason and the 1-based position in the user's
    // pattern where it found the fault (one past the end for a missing ")").
    QString errorString() const { return m_errorString; }
    qsizetype errorPosition() const { return m_errorPosition; }
    bool hasUnitGroup() const { return m_hasUnit; }

    QRegularExpressionMatch match(const QString &line) const;

private:
    QRegularExpression m_regex;
    Problem m_problem = Problem::None;
    QString m_errorString;
    qsizetype m_errorPosition = 0;
    bool m_hasUnit = false;
};
