// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

struct AppContext;

// What the telegrams of the instrument tell, in the order they arrive. The
// online session acts on it.
class TelegramHandler
{
public:
    virtual ~TelegramHandler() = default;
    // Protocols 1 and 3: a value for the list (or the keystrokes).
    virtual void listValueReceived(const QString &valueText) = 0;
    // Protocol 2: whether the instrument reports a zero offset; told before
    // the value of the same telegram.
    virtual void zeroOffsetReported(bool active) = 0;
    // Protocol 2: a measured value with its sign.
    virtual void deviceValueReceived(const QString &valueText) = 0;
    // Protocol 2: the status reply, with the firmware version when the reply
    // is long enough to read and names one.
    virtual void statusReplyReceived(const std::optional<QString> &version) = 0;
    // Protocol 2: the instrument was switched off ("K0B0").
    virtual void switchedOffReported() = 0;
    // Protocol 3: a value arrived that the instrument wants acknowledged.
    virtual void acknowledgeValue() = 0;
    // Pending user-interface events may run here.
    virtual void letEventsRun() = 0;
};

// Collects what the online port delivers and takes it apart by the telegram
// protocol in AppContext::OnlineProtocol.
class TelegramReceiver final
{
public:
    TelegramReceiver(const AppContext &ctx, TelegramHandler &handler);
    Q_DISABLE_COPY_MOVE(TelegramReceiver)

    // One polling step after the port was read: appends what arrived, parses
    // every complete telegram, then discards a buffer longer than 50 characters.
    void parse(const QString &arrived);
    // The last of a line that was lost: what arrived is parsed, and a
    // telegram the loss cut off is forgotten, so it never merges with one
    // that comes after the device returns.
    void parseLastOfLostLine(const QString &arrived);

    // The longest unparsed rest kept from one step to the next.
    static constexpr qsizetype MaxBufferLength = 50;

    QString ReceiveBuffer;
    QString WorkText;

private:
    void ParseProtocol1();
    void ParseProtocol2();
    // The keyword tests on a line that ReceiveBuffer holds up to its LF CR.
    void ParseProtocol2Telegram();
    void ParseProtocol3();
    void ParseDmm();
    void ParseLasemp();
    QString Protocol3Value(const QString &content) const;

    const AppContext &m_ctx;
    TelegramHandler &m_handler;
};
