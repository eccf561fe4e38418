// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementMessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdlib>

namespace {

bool Unsuitable(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#') || c.isSpace()
        || c.category() == QChar::Other_Control || c.isNull();
}

} // namespace

QString TopicLevel(const QString &text)
{
    const QString trimmed = text.trimmed();
    QString level;
    level.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c.isHighSurrogate() && i + 1 < trimmed.size() && trimmed.at(i + 1).isLowSurrogate()) {
            const QChar low = trimmed.at(++i);
            if (QChar::isNonCharacter(QChar::surrogateToUcs4(c, low)))
                level += QLatin1Char('_');
            else
                level.append(c).append(low);
            continue;
        }
        // The broker library refuses a topic with a non-character or half a
        // surrogate pair: nothing at all would be published.
        level += Unsuitable(c) || c.isSurrogate() || c.isNonCharacter() ? QLatin1Char('_') : c;
    }
    return level.isEmpty() ? QStringLiteral("_") : level;
}

QString CleanTopicPrefix(const QString &prefix)
{
    QStringList levels;
    for (const QString &level : prefix.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts))
        levels.append(TopicLevel(level));
    return levels.join(QLatin1Char('/'));
}

MeasurementTopics TopicsFor(const QString &prefix, const QString &instrument, const QString &port)
{
    QString base = CleanTopicPrefix(prefix);
    if (!base.isEmpty())
        base += QLatin1Char('/');
    base += TopicLevel(instrument) + QLatin1Char('/') + TopicLevel(port) + QLatin1Char('/');
    // Brokers keep topics beginning with "$" to themselves: subscribers to
    // "#" would never see the values.
    if (base.startsWith(QLatin1Char('$')))
        base[0] = QLatin1Char('_');
    return {(base + QStringLiteral("value")).toUtf8(), (base + QStringLiteral("event")).toUtf8(),
            (base + QStringLiteral("status")).toUtf8()};
}

// Written by hand: Qt writes "Z" for an offset of zero, and consumers that
// parse "+00:00" should not need a second form.
QString IsoTimeWithOffset(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString IsoTimeText::operator()(const QDateTime &time)
{
    return (*this)(time.toMSecsSinceEpoch());
}

QString IsoTimeText::operator()(qint64 ms)
{
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (second != m_second) {
        const QString whole = IsoTimeWithOffset(QDateTime::fromSecsSinceEpoch(second));
        m_head = whole.left(19);
        m_offset = whole.mid(23);
        m_second = second;
    }
    const int milliseconds = int(ms - second * 1000);
    const char16_t digits[] = {u'.', char16_t(u'0' + milliseconds / 100), char16_t(u'0' + milliseconds / 10 % 10),
                               char16_t(u'0' + milliseconds % 10)};
    QString text;
    text.reserve(m_head.size() + 4 + m_offset.size());
    text += m_head;
    text += QStringView(digits, 4);
    text += m_offset;
    return text;
}

QByteArray ValuePayload(const PublishedValue &value)
{
    QJsonObject payload;
    payload.insert(QStringLiteral("seq"), value.seq);
    payload.insert(QStringLiteral("number"), value.number ? QJsonValue(*value.number) : QJsonValue());
    payload.insert(QStringLiteral("value"), value.reading ? QJsonValue(value.reading->value) : QJsonValue());
    payload.insert(QStringLiteral("text"), value.text);
    payload.insert(QStringLiteral("unit"), value.reading ? value.reading->unit : QString());
    payload.insert(QStringLiteral("time"), value.time);
    payload.insert(QStringLiteral("protocol"), value.protocol);
    payload.insert(QStringLiteral("mode"), value.typed ? QStringLiteral("keys") : QStringLiteral("list"));
    return QJsonDocument(payload).toJson(QJsonDocument::Compact);
}

QString EventName(MonitoringEvent event)
{
    switch (event) {
    case MonitoringEvent::Started:
        return QStringLiteral("monitoring_started");
    case MonitoringEvent::Stopped:
        return QStringLiteral("monitoring_stopped");
    case MonitoringEvent::UpperLimitExceeded:
        return QStringLiteral("upper_limit_exceeded");
    case MonitoringEvent::LowerLimitExceeded:
        return QStringLiteral("lower_limit_exceeded");
    case MonitoringEvent::BackWithinRange:
        return QStringLiteral("back_within_range");
    case MonitoringEvent::DisturbanceBegins:
        return QStringLiteral("disturbance_begins");
    case MonitoringEvent::DisturbanceEnds:
        return QStringLiteral("disturbance_ends");
    case MonitoringEvent::DeviceLost:
        return QStringLiteral("device_lost");
    case MonitoringEvent::DeviceRestored:
        return QStringLiteral("device_restored");
    case MonitoringEvent::Note:
        break;
    }
    return QStringLiteral("note");
}

QByteArray EventPayload(qint64 seq, MonitoringEvent event, const QString &logText, const QString &time)
{
    QJsonObject payload;
    payload.insert(QStringLiteral("seq"), seq);
    payload.insert(QStringLiteral("event"), EventName(event));
    payload.insert(QStringLiteral("text"), logText.trimmed());
    payload.insert(QStringLiteral("time"), time);
    return QJsonDocument(payload).toJson(QJsonDocument::Compact);
}

QJsonValue ProtocolJson(TelegramProtocol protocol)
{
    if (protocol == TelegramProtocol::TextLines)
        return QStringLiteral("text");
    const std::optional<int> number = ProtocolNumber(protocol);
    return number ? QJsonValue(*number) : QJsonValue();
}
