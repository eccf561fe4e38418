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

std::optional<double> StampReader::milliseconds(QStringView stamp)
{
    if (stamp.size() != StampLength || stamp.at(4) != QLatin1Char('-') || stamp.at(7) != QLatin1Char('-')
        || stamp.at(10) != QLatin1Char(' ') || stamp.at(13) != QLatin1Char(':') || stamp.at(16) != QLatin1Char(':'))
        return std::nullopt;
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const QChar c = stamp.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return std::nullopt;
    const qint64 hourKey = ((qint64(year) * 100 + month) * 100 + day) * 100 + hour;
    if (hourKey != m_hourKey) {
        const QDate date(year, month, day);
        if (!date.isValid())
            return std::nullopt;
        const QDateTime start(date, QTime(hour, 0));
        if (!start.isValid())
            return std::nullopt;
        m_hourKey = hourKey;
        m_hourStart = double(start.toMSecsSinceEpoch());
    }
    return m_hourStart + (minute * 60 + second) * 1000.0;
}

LinePoint OnlineLinePoint(const QString &line, const ValueTextNumber &reader, StampReader &stamps)
{
    LinePoint point;
    const std::optional<double> stamp = stamps.milliseconds(QStringView(line).right(StampLength));
    if (!stamp)
        return point; // a line without its stamp has no place in time
    point.x = *stamp;
    const std::optional<ListLineParts> parts = SplitListLine(line);
    if (!parts)
        return point;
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
