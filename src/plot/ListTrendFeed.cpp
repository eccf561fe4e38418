// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ListTrendFeed.h"

#include "MeasurementLine.h"
#include "ValueTextNumber.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QStringView>

#include <limits>
#include <utility>

ListTrendFeed::ListTrendFeed(QAbstractItemModel &model, LineToPoint convert, QObject *parent)
    : QObject(parent)
    , m_model(&model)
    , m_convert(std::move(convert))
{
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (first == m_points.count()) {
            add(first, last);
            emit changed();
        } else {
            reload();
        }
    });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        m_points.remove(first, last);
        emit changed();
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
    emit changed();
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

LinePoint OnlineLinePoint(const QString &line, const ValueTextNumber &reader, StampReader &stamps)
{
    LinePoint point;
    const std::optional<ListLineParts> parts = SplitListLine(line);
    const std::optional<double> stamp = parts ? stamps.milliseconds(parts->stamp) : std::nullopt;
    if (!stamp)
        return point; // a line without its stamp has no place in time
    point.x = *stamp;
    if (const auto number = reader.read(parts->valueText)) {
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
