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
    return m_lines.at(index.row());
}

void MeasurementList::append(const QString &line)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append(line);
    endInsertRows();
}

bool MeasurementList::removeAt(int row)
{
    if (row < 0 || row >= count())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    renumberFrom(row);
    return true;
}

void MeasurementList::clear()
{
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

QString MeasurementList::line(int row) const
{
    return row >= 0 && row < count() ? m_lines.at(row) : QString();
}

// Rows above the removed one keep their numbers, so only the rest is touched.
// The field is rewritten in place when its width stays, the usual case, so a
// renumbering allocates nothing per row.
void MeasurementList::renumberFrom(int row)
{
    const int rows = count();
    if (row >= rows)
        return;
    constexpr qsizetype MinDigits = 5;
    std::array<char16_t, 24> digits{};
    for (int i = row; i < rows; ++i) {
        // The digits of i + 1, at least five, right-aligned in the buffer.
        qint64 number = qint64(i) + 1;
        qsizetype first = qsizetype(digits.size());
        do {
            digits[size_t(--first)] = char16_t(u'0' + number % 10);
            number /= 10;
        } while (number > 0);
        while (qsizetype(digits.size()) - first < MinDigits)
            digits[size_t(--first)] = u'0';
        const QStringView field(digits.data() + first, qsizetype(digits.size()) - first);

        QString &text = m_lines[i];
        qsizetype fieldLength = text.indexOf(QLatin1Char(' '));
        if (fieldLength < 0)
            fieldLength = text.size();
        if (fieldLength == field.size()) {
            if (QStringView(text).first(fieldLength) != field)
                std::copy(field.begin(), field.end(), text.data());
        } else {
            text.replace(0, fieldLength, field.toString());
        }
    }
    emit dataChanged(index(row), index(rows - 1), {Qt::DisplayRole, Qt::EditRole});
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
