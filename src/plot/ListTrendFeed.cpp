#include "ListTrendFeed.h"

#include "ValueTextNumber.h"

#include <QAbstractItemModel>
#include <QDateTime>

#include <limits>
#include <utility>

namespace {

constexpr qsizetype StampLength = 19; // "YYYY-MM-DD HH:MM:SS"

} // namespace

ListTrendFeed::ListTrendFeed(QAbstractItemModel &model, LineToPoint convert, QObject *parent)
    : QObject(parent)
    , m_model(&model)
    , m_convert(std::move(convert))
{
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (first == m_points.count()) {
            add(first, last);
            emit changed(true);
        } else {
            reload();
        }
    });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        m_points.remove(first, last);
        emit changed(false);
    });
    connect(&model, &QAbstractItemModel::modelReset, this, &ListTrendFeed::reload);
    connect(&model, &QAbstractItemModel::layoutChanged, this, &ListTrendFeed::reload);
    connect(&model, &QAbstractItemModel::rowsMoved, this, &ListTrendFeed::reload);
    reload();
}

void ListTrendFeed::reload()
{
    m_points.clear();
    m_unit.clear();
    if (m_model && m_model->rowCount() > 0)
        add(0, m_model->rowCount() - 1);
    emit changed(false);
}

void ListTrendFeed::add(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const LinePoint point = m_convert(m_model->index(row, 0).data().toString());
        m_points.append(point.x, point.y.value_or(std::numeric_limits<double>::quiet_NaN()));
        if (point.y && !point.unit.isEmpty())
            m_unit = point.unit;
    }
}

QString OnlineLineStamp(const QString &line)
{
    return line.right(StampLength);
}

QString OnlineLineValueText(const QString &line)
{
    const qsizetype numberEnd = line.indexOf(QLatin1Char(' '));
    if (numberEnd < 0 || line.size() < numberEnd + 1 + StampLength)
        return QString();
    return line.mid(numberEnd + 1, line.size() - StampLength - numberEnd - 1);
}

LinePoint OnlineLinePoint(const QString &line, const ValueTextNumber &reader)
{
    LinePoint point;
    const QDateTime stamp = QDateTime::fromString(OnlineLineStamp(line), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!stamp.isValid())
        return point; // a line without its stamp has no place in time
    point.x = double(stamp.toMSecsSinceEpoch());
    if (const auto number = reader.read(OnlineLineValueText(line))) {
        point.y = number->value;
        point.unit = number->unit;
    }
    return point;
}

LinePoint ValueListLinePoint(const QString &line, const ValueTextNumber &reader)
{
    LinePoint point;
    bool ok = false;
    point.x = line.left(3).toInt(&ok);
    if (!ok)
        return point;
    if (const auto number = reader.read(line.mid(3))) {
        point.y = number->value;
        point.unit = number->unit;
    }
    return point;
}
