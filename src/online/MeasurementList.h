// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <limits>

// The measurement list of the online window (lstMesswerte) as a model. Each
// row is one list line: the number field (the text before the first blank,
// at least five digits, wider past 99 999), a blank, the value text, a blank,
// the time stamp.
class MeasurementList final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MeasurementList)

public:
    explicit MeasurementList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void append(const QString &line);
    // Removes a row and renumbers the rows from there on (row i gets i + 1);
    // one dataChanged covers the renumbered range. False for a row outside the list.
    bool removeAt(int row);
    void clear();

    // All lines with their numbers settled.
    const QStringList &lines() const;
    int count() const { return int(m_lines.size()); }
    QString line(int row) const;

private:
    // A deletion renumbers lazily: rows from m_renumberFrom on read i + 1
    // when shown; their texts are rewritten only when all lines are read.
    void settle() const;
    QString numbered(int row) const;

    mutable QStringList m_lines;
    mutable int m_renumberFrom = NoRow;
    // The first row whose number may differ from its row + 1 (lines listed
    // with a counter that did not start at 1); a deletion renumbers from there.
    int m_firstStray = NoRow;
    static constexpr int NoRow = std::numeric_limits<int>::max();
};

// cmdDelAkt: deletes the selected row (selected < 0 or outside the list:
// nothing). A deletion sets ListSaved to false. Returns the row to select
// afterwards, -1 for none; the deleted last row selects the new last row.
// The window then sets MeasurementCounter and panel 5 to list.count().
int DeleteSelected(MeasurementList &list, int selected, bool &ListSaved);

// cmdDelAll: empties the list; ListSaved becomes true. MeasurementCounter is 0.
void DeleteAll(MeasurementList &list, bool &ListSaved);
