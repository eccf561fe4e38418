// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;
class OnlineWindow;

// Collects what the online port delivers and turns it into value texts by the
// telegram protocol in AppContext::OnlineProtocol. One per online window.
class TelegramReceiver final
{
public:
    TelegramReceiver(AppContext &ctx, OnlineWindow &window);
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
    qint64 MeasurementCounter = 0;
    bool ListSaved = true;
    // Protocol 2: the last valid value, when it came, and the zero reference.
    QString LastValueText;
    float LastValueSeconds = 0;
    QString LastValueStamp;
    QString ZeroReferenceText;

private:
    void ParseProtocol1();
    void ParseProtocol2();
    // The keyword tests on a line that ReceiveBuffer holds up to its LF CR.
    void ParseProtocol2Telegram();
    void ParseProtocol3();
    void ParseDmm();
    void ParseLasemp();
    QString Protocol3Value(const QString &content) const;
    void DeliverListValue(const QString &valueText);

    AppContext &m_ctx;
    OnlineWindow &m_window;
};
