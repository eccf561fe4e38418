// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <limits>
#include <utility>
#include <vector>

// The lines of the measurement list kept small: a million of them are held
// as the parts they are made of (the number implied by the row, the value
// text inline, the time stamp as packed digits) and each is given back
// exactly as it was appended, character for character. A line of any other
// form is kept as it came.
//
// The number field is the text before the first blank. A deletion renumbers
// every line: afterwards row i reads i + 1 (at least five digits).
class ListLineStore final
{
public:
    static constexpr int NoRow = std::numeric_limits<int>::max();

    int count() const { return int(m_entries.size()); }
    void append(QStringView line);
    // Appends the text of a row to out.
    void appendLineTo(int row, QString &out) const;
    QString line(int row) const;
    // Removes a row and renumbers all lines; returns the first row whose
    // text changed (NoRow when none did).
    int removeAt(int row);
    void clear();

private:
    // Trivially copyable, so the list grows in place and moves rows by memmove.
    struct Entry
    {
        quint64 head = 0;
        std::array<char, 16> text{};
    };
    // Where a row's number comes from: row - firstRow + firstNumber of the
    // last run that starts at or before the row.
    struct NumberRun
    {
        int firstRow = 0;
        qint64 firstNumber = 1;
    };

    qint64 numberAt(int row) const;
    quint32 keepAside(QString text);
    void releaseAside(const Entry &entry);
    const QString &aside(const Entry &entry) const;

    QList<Entry> m_entries;
    std::vector<NumberRun> m_runs;
    // Texts that do not fit inline: long or beyond Latin-1 value texts, lines
    // of another form. Freed slots are used again.
    QList<QString> m_aside;
    std::vector<quint32> m_freeAside;
    // The first row whose number field may not read row + 1.
    int m_firstStray = NoRow;
};
