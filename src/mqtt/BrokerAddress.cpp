// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BrokerAddress.h"

#include "MqttSettings.h"

namespace {

std::optional<int> PortNumber(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535 || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return port;
}

// A name, an IPv4 address, or an IPv6 address (hex digits and colons, an
// IPv4 tail, a zone after '%'); never brackets, blanks or control characters.
bool UsableHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    static const QString Ipv6Characters = QStringLiteral("0123456789abcdefABCDEF:.");
    const bool ipv6 = host.contains(QLatin1Char(':'));
    const qsizetype zone = host.indexOf(QLatin1Char('%'));
    for (qsizetype i = 0; i < host.size(); ++i) {
        const QChar c = host.at(i);
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('[')
            || c == QLatin1Char(']'))
            return false;
        if (ipv6 && (zone < 0 || i < zone) && !Ipv6Characters.contains(c))
            return false;
    }
    return true;
}

} // namespace

std::optional<BrokerAddress> ParseBrokerAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    BrokerAddress address;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        address.host = trimmed.mid(1, close - 1);
        const QString rest = trimmed.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')) || !(address.port = PortNumber(rest.mid(1))))
                return std::nullopt;
        }
    } else if (trimmed.count(QLatin1Char(':')) == 1) {
        address.host = trimmed.section(QLatin1Char(':'), 0, 0);
        if (!(address.port = PortNumber(trimmed.section(QLatin1Char(':'), 1))))
            return std::nullopt;
    } else {
        address.host = trimmed; // a name, an IPv4 address or a bare IPv6 address
    }
    if (!UsableHost(address.host))
        return std::nullopt;
    return address;
}

QString BrokerName(const MqttSettings &settings)
{
    const QString host = settings.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + settings.host + QLatin1Char(']')
                                                                  : settings.host;
    return host + QLatin1Char(':') + QString::number(settings.port);
}
