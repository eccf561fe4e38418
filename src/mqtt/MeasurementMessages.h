// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TelegramProtocol.h"

#include "MonitoringLog.h"
#include "ValueTextNumber.h"

#include <QByteArray>
#include <QJsonValue>
#include <QDateTime>
#include <QString>

#include <limits>
#include <optional>

// One topic level from free text: the level separator, the wildcards,
// blanks, control characters, non-characters (U+FFFF, U+FDD0 ...) and
// halves of surrogate pairs become '_'; an empty text becomes "_".
QString TopicLevel(const QString &text);

// The user's prefix with its own levels kept; levels that are empty or
// hold wildcards or control characters are cleaned as TopicLevel does.
QString CleanTopicPrefix(const QString &prefix);

// <prefix>/<instrument>/<port>/value, .../event and .../status; a "$" that
// would begin the topic becomes '_'.
struct MeasurementTopics
{
    QByteArray value;
    QByteArray event;
    QByteArray status;
};
MeasurementTopics TopicsFor(const QString &prefix, const QString &instrument, const QString &port);

// "2026-12-13T14:05:01.250+01:00": local time with milliseconds and offset.
QString IsoTimeWithOffset(const QDateTime &time);

// The same text for a stream of times: date, time of day and offset are
// worked out once a second, which the zone lookups make worth it.
class IsoTimeText
{
public:
    QString operator()(const QDateTime &time);
    // The same for milliseconds since 1970 UTC.
    QString operator()(qint64 msecsSinceEpoch);

private:
    qint64 m_second = std::numeric_limits<qint64>::min();
    QString m_head;   // "2026-12-13T14:05:01"
    QString m_offset; // "+01:00"
};

// A value as it is published.
struct PublishedValue
{
    qint64 seq = 0;                // running number of every message of the publisher
    std::optional<qint64> number;  // the list's number; none for a typed value
    QString text;                  // the value as the list shows it
    std::optional<ValueNumber> reading;
    QString time;                  // as IsoTimeWithOffset writes it
    QJsonValue protocol;           // 1 to 3, "text" for text lines, null for none
    bool typed = false;            // sent as keystrokes, not listed
};
QByteArray ValuePayload(const PublishedValue &value);

// "upper_limit_exceeded" and so on.
QString EventName(MonitoringEvent event);
// The event with the text its log line carries.
QByteArray EventPayload(qint64 seq, MonitoringEvent event, const QString &logText, const QString &time);

// The protocol as the payload names it: 1 to 3, "text", or null.
QJsonValue ProtocolJson(TelegramProtocol protocol);
