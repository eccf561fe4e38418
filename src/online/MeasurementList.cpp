// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementList.h"

#include <algorithm>
#include <array>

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
    return index.row() >= m_renumberFrom ? numbered(index.row()) : m_lines.at(index.row());
}

namespace {

qsizetype NumberFieldLength(const QString &line)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    return blank < 0 ? line.size() : blank;
}

// The number field of row + 1: at least five digits, wider ones never cut.
// The digits are written right-aligned into the buffer; the view covers them.
QStringView NumberField(int row, std::array<char16_t, 24> &digits)
{
    constexpr qsizetype MinDigits = 5;
    qint64 number = qint64(row) + 1;
    qsizetype first = qsizetype(digits.size());
    do {
        digits[size_t(--first)] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (qsizetype(digits.size()) - first < MinDigits)
        digits[size_t(--first)] = u'0';
    return QStringView(digits.data() + first, qsizetype(digits.size()) - first);
}

} // namespace

void MeasurementList::append(const QString &line)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append(line);
    endInsertRows();
    std::array<char16_t, 24> digits{};
    if (row < m_firstStray && QStringView(line).first(NumberFieldLength(line)) != NumberField(row, digits))
        m_firstStray = row;
}

bool MeasurementList::removeAt(int row)
{
    if (row < 0 || row >= count())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    // Every remaining row reads i + 1: from the deleted row on, or from the
    // first row that did not read so already.
    const int from = std::min(row, m_firstStray);
    m_firstStray = NoRow;
    if (from < count()) {
        m_renumberFrom = std::min(m_renumberFrom, from);
        emit dataChanged(index(from), index(count() - 1), {Qt::DisplayRole, Qt::EditRole});
    }
    return true;
}

void MeasurementList::clear()
{
    m_renumberFrom = NoRow;
    m_firstStray = NoRow;
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

QString MeasurementList::line(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return row >= m_renumberFrom ? numbered(row) : m_lines.at(row);
}

const QStringList &MeasurementList::lines() const
{
    settle();
    return m_lines;
}

QString MeasurementList::numbered(int row) const
{
    std::array<char16_t, 24> digits{};
    const QString &text = m_lines.at(row);
    QString result = NumberField(row, digits).toString();
    result += QStringView(text).sliced(NumberFieldLength(text));
    return result;
}

// The field is rewritten in place when its width stays, the usual case, so
// settling allocates nothing per row.
void MeasurementList::settle() const
{
    const int rows = count();
    std::array<char16_t, 24> digits{};
    for (int i = m_renumberFrom; i < rows; ++i) {
        const QStringView field = NumberField(i, digits);
        QString &text = m_lines[i];
        const qsizetype fieldLength = NumberFieldLength(text);
        if (fieldLength == field.size()) {
            if (QStringView(text).first(fieldLength) != field)
                std::copy(field.begin(), field.end(), text.data());
        } else {
            text.replace(0, fieldLength, field.toString());
        }
    }
    m_renumberFrom = NoRow;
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
