// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ListLineStore.h"

#include <QAbstractListModel>
#include <QStringList>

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

    // A copy of all lines, made on demand (tests, small lists); the save
    // reads the list line by line instead.
    QStringList lines() const;
    int count() const { return m_store.count(); }
    QString line(int row) const;
    // Appends the text of a row to out, which may be reused from row to row.
    void appendLineTo(int row, QString &out) const { m_store.appendLineTo(row, out); }

private:
    // The texts are made from a compact form whenever they are read.
    ListLineStore m_store;
};

// cmdDelAkt: deletes the selected row (selected < 0 or outside the list:
// nothing). A deletion sets ListSaved to false. Returns the row to select
// afterwards, -1 for none; the deleted last row selects the new last row.
// The window then sets MeasurementCounter and panel 5 to list.count().
int DeleteSelected(MeasurementList &list, int selected, bool &ListSaved);

// cmdDelAll: empties the list; ListSaved becomes true. MeasurementCounter is 0.
void DeleteAll(MeasurementList &list, bool &ListSaved);
