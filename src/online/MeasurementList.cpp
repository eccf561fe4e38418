// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementList.h"

MeasurementList::MeasurementList(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MeasurementList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MeasurementList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_store.line(index.row());
}

void MeasurementList::append(const QString &line)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_store.append(line);
    endInsertRows();
}

bool MeasurementList::removeAt(int row)
{
    if (row < 0 || row >= count())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    // Every remaining row reads i + 1: from the deleted row on, or from the
    // first row that did not read so already.
    const int from = m_store.removeAt(row);
    endRemoveRows();
    if (from < count())
        emit dataChanged(index(from), index(count() - 1), {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void MeasurementList::clear()
{
    if (count() == 0) {
        m_store.clear();
        return;
    }
    beginResetModel();
    m_store.clear();
    endResetModel();
}

QString MeasurementList::line(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return m_store.line(row);
}

QStringList MeasurementList::lines() const
{
    QStringList all;
    all.reserve(count());
    for (int row = 0; row < count(); ++row)
        all.append(m_store.line(row));
    return all;
}

int DeleteSelected(MeasurementList &list, int selected, bool &ListSaved)
{
    if (!list.removeAt(selected))
        return -1;
    ListSaved = false;
    if (list.count() == 0)
        return -1;
    return selected + 1 > list.count() ? list.count() - 1 : selected;
}

void DeleteAll(MeasurementList &list, bool &ListSaved)
{
    list.clear();
    ListSaved = true;
}
