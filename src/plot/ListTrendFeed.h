// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MeasurementLine.h"
#include "TrendPoints.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class QAbstractItemModel;
class ValueTextNumber;

// One list line as a point: its x (time or position) and its value; no
// value for a line that shows no number.
struct LinePoint
{
    double x = 0;
    std::optional<double> y;
    QString unit;
};
using LineToPoint = std::function<LinePoint(const QString &line)>;

// Keeps a trend line equal to the lines of a list model: entry i is line i.
// Appended lines add points, removed lines take theirs with them, a reset
// reads the list afresh; renumbering changes no value and is not read. Lines
// that show no number stay entries without a value, so they are never drawn
// and the rows still match.
class ListTrendFeed final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListTrendFeed)

public:
    ListTrendFeed(QAbstractItemModel &model, LineToPoint convert, QObject *parent = nullptr);

    const TrendPoints &points() const { return m_points; }
    // The unit of the latest line that showed one.
    const QString &unit() const { return m_unit; }

signals:
    void changed();

private:
    // Reads every line again.
    void reload();
    void add(int first, int last);

    QPointer<QAbstractItemModel> m_model;
    LineToPoint m_convert;
    TrendPoints m_points;
    QString m_unit;
};

// The x of a list line of the online window: its time stamp (the last 19
// characters, "YYYY-MM-DD HH:MM:SS", local time) in milliseconds since 1970;
// the value text lies between the number field and the stamp.
LinePoint OnlineLinePoint(const QString &line, const ValueTextNumber &reader, StampReader &stamps);
// A line of the offline value list: the position in its first three digits,
// the value after them.
LinePoint ValueListLinePoint(const QString &line, const ValueTextNumber &reader);
