// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OnlineEngine.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr QByteArrayView Ack("\x02" "ACK" "\x03");
constexpr QByteArrayView LfCr("\n\r");

} // namespace

OnlineEngine::OnlineEngine(const OnlineOptions &options)
    : m_options(options)
{
}

void OnlineEngine::startLine()
{
    m_opened = false;
    m_partial.clear();
    m_ackMatched = 0;
    m_requestTail.clear();
    m_awaitingAck = false;
}

bool OnlineEngine::timedValueDue() const
{
    if (m_options.count && m_timedSent >= *m_options.count)
        return false;
    switch (m_options.protocol) {
    case OnlineProtocol::One:
        return true;
    case OnlineProtocol::Two:
        return m_on && !m_resting;
    case OnlineProtocol::Three:
        return !(m_options.requireAck && m_awaitingAck);
    case OnlineProtocol::Text:
        return m_options.request.isEmpty();
    }
    return false;
}

QByteArray OnlineEngine::nextTimedValue()
{
    if (!timedValueDue())
        return {};
    ++m_timedSent;
    QByteArray bytes;
    if (m_options.protocol == OnlineProtocol::One && !m_opened) {
        bytes = "\r\n";
        m_opened = true;
    }
    bytes += takeValue();
    if (m_options.protocol == OnlineProtocol::Three)
        m_awaitingAck = true;
    return bytes;
}

QByteArray OnlineEngine::takeValue()
{
    const int index = m_valueIndex++;
    const double mm = m_options.values.isEmpty() ? DefaultValue(index)
                                                 : m_options.values.at(index % m_options.values.size());
    if (m_options.protocol == OnlineProtocol::Text)
        return textLine(m_options.textLine, mm, m_options.decimals) + m_options.lineEnd;
    return valueTelegram(m_options.protocol, mm, m_zero, m_options.channel);
}

QByteArray OnlineEngine::textLine(const QByteArray &pattern, double value, int decimals)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(\{value(,)?(?::(\d{1,2}))?\})"));
    const QString text = QString::fromLatin1(pattern);
    QString line;
    qsizetype at = 0;
    for (auto match = placeholder.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        QString magnitude = QString::number(std::abs(value), 'f', decimals);
        if (found.hasCaptured(1))
            magnitude.replace(QLatin1Char('.'), QLatin1Char(','));
        const bool negative = value < 0 && magnitude.contains(QRegularExpression(QStringLiteral("[1-9]")));
        const int width = found.captured(2).toInt();
        line += text.mid(at, found.capturedStart() - at) + QLatin1Char(negative ? '-' : '+')
                + magnitude.rightJustified(width - 1, QLatin1Char(' '));
        at = found.capturedEnd();
    }
    return (line + text.mid(at)).toLatin1();
}

QByteArray OnlineEngine::valueTelegram(OnlineProtocol protocol, double mm, bool zeroActive, char channel)
{
    const char sign = mm < 0 ? '-' : '+';
    switch (protocol) {
    case OnlineProtocol::One:
        return sign + QString::asprintf("%07.2f", std::abs(mm)).toLatin1() + "mm\r\n";
    case OnlineProtocol::Two: {
        const long tenths = std::min(std::lround(std::abs(mm) * 10.0), 9999L);
        const char shownSign = tenths == 0 ? '+' : sign;
        QByteArray telegram = zeroActive ? "Z dmm" : "dmm";
        return telegram + shownSign + QByteArray::number(qlonglong(tenths)).rightJustified(4, '0') + LfCr.toByteArray();
    }
    case OnlineProtocol::Three:
        return '\x02' + QByteArray(1, channel) + sign + QString::asprintf("%07.2f", std::abs(mm)).toLatin1() + "mm\r";
    case OnlineProtocol::Text:
        return textLine(OnlineOptions().textLine, mm, OnlineOptions().decimals) + OnlineOptions().lineEnd;
    }
    return {};
}

double OnlineEngine::DefaultValue(int index)
{
    const double mm = 12.5 * std::sin(2.0 * std::numbers::pi * index / 40.0);
    const double rounded = std::round(mm * 100.0) / 100.0;
    return rounded == 0.0 ? 0.0 : rounded; // no negative zero
}

std::optional<QByteArray> OnlineEngine::textPresetLine(const QString &text)
{
    const QString name = text.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    const QString field = text.section(QLatin1Char(':'), 1);
    if (name == QLatin1String("number") && field.isEmpty())
        return QByteArray("{value}");
    if (name == QLatin1String("number-unit") && field.isEmpty())
        return QByteArray("{value} mm");
    if (name == QLatin1String("balance") && field.isEmpty())
        return QByteArray("ST,GS,{value:9} g");
    const bool comma = name == QLatin1String("comma-field");
    if (!comma && name != QLatin1String("semicolon-field"))
        return std::nullopt;
    bool ok = field.isEmpty();
    const int number = field.isEmpty() ? 1 : field.toInt(&ok);
    if (!ok || number < 1 || number > 99)
        return std::nullopt;
    QByteArrayList fields;
    for (int i = 1; i < number; ++i)
        fields << "F" + QByteArray::number(i);
    fields << (comma ? "{value} mm" : "{value,} mm") << "OK";
    return fields.join(comma ? ',' : ';');
}

DeviceCommand OnlineEngine::CommandKind(const QByteArray &text)
{
    static const QList<std::pair<QByteArray, DeviceCommand>> table = {
        {"M", DeviceCommand::RequestValue}, {"GR", DeviceCommand::Reset},      {"FR1", DeviceCommand::RestOn},
        {"FR0", DeviceCommand::RestOff},    {"FA1", DeviceCommand::ActiveOn},  {"FA0", DeviceCommand::ActiveOff},
        {"K0B0", DeviceCommand::Off},       {"K130", DeviceCommand::Zero},     {"K070", DeviceCommand::On},
    };
    for (const auto &[name, kind] : table)
        if (name == text)
            return kind;
    return DeviceCommand::Unknown;
}

OnlineReceipt OnlineEngine::receive(QByteArrayView bytes)
{
    m_receivedLog += bytes;
    OnlineReceipt receipt;
    if (m_options.protocol == OnlineProtocol::Three) {
        receipt.acks = scanAcks(bytes);
        return receipt;
    }
    if (m_options.protocol == OnlineProtocol::Text) {
        answerRequests(bytes, receipt);
        return receipt;
    }
    if (m_options.protocol != OnlineProtocol::Two)
        return receipt;
    for (const char c : bytes) {
        if (c == '\0')
            continue;
        if (c != '\n' && c != '\r') {
            m_partial += c;
            continue;
        }
        if (m_partial.isEmpty())
            continue;
        const RecognisedCommand command = execute(m_partial);
        m_partial.clear();
        receipt.reply += command.reply;
        receipt.commands.append(command);
        m_commands.append(command);
    }
    return receipt;
}

RecognisedCommand OnlineEngine::execute(const QByteArray &text)
{
    RecognisedCommand command{text, CommandKind(text), {}};
    const QByteArray echo = text + LfCr.toByteArray();
    const QByteArray status = m_options.status + LfCr.toByteArray();
    if (!m_on && command.kind != DeviceCommand::On)
        return command; // switched off: only "K070" is heard
    switch (command.kind) {
    case DeviceCommand::RequestValue:
        command.reply = takeValue();
        break;
    case DeviceCommand::Reset:
        m_resting = true;
        m_active = false;
        m_zero = false;
        command.reply = echo + status;
        break;
    case DeviceCommand::RestOn:
    case DeviceCommand::RestOff:
        m_resting = command.kind == DeviceCommand::RestOn;
        command.reply = echo;
        break;
    case DeviceCommand::ActiveOn:
    case DeviceCommand::ActiveOff:
        m_active = command.kind == DeviceCommand::ActiveOn;
        command.reply = echo;
        break;
    case DeviceCommand::Off:
        m_on = false;
        command.reply = echo;
        break;
    case DeviceCommand::Zero:
        m_zero = true;
        command.reply = echo;
        break;
    case DeviceCommand::On:
        m_on = true;
        command.reply = status;
        break;
    case DeviceCommand::Unknown:
        break;
    }
    return command;
}

int OnlineEngine::scanAcks(QByteArrayView bytes)
{
    int completed = 0;
    for (const char c : bytes) {
        if (c == Ack[m_ackMatched])
            ++m_ackMatched;
        else
            m_ackMatched = c == Ack[0] ? 1 : 0;
        if (m_ackMatched == Ack.size()) {
            m_ackMatched = 0;
            ++completed;
        }
    }
    m_acks += completed;
    if (completed > 0)
        m_awaitingAck = false;
    return completed;
}

void OnlineEngine::answerRequests(QByteArrayView bytes, OnlineReceipt &receipt)
{
    const QByteArray &request = m_options.request;
    if (request.isEmpty())
        return;
    for (const char c : bytes) {
        m_requestTail += c;
        if (m_requestTail.size() > request.size())
            m_requestTail.remove(0, 1);
        if (m_requestTail != request)
            continue;
        m_requestTail.clear();
        const RecognisedCommand command{request, DeviceCommand::RequestValue, takeValue()};
        receipt.reply += command.reply;
        receipt.commands.append(command);
        m_commands.append(command);
    }
}

void OnlineEngine::clearRecords()
{
    m_receivedLog.clear();
    m_commands.clear();
    m_acks = 0;
}

} // namespace sim
