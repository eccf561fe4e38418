// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TextLineFraming.h"
#include "TextLineReader.h"
#include "TextLineSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The online protocol of instruments that send one line of text per value:
// takes what the port delivers (one character per byte), cuts it into lines
// and reads each by the settings. Lines that give no value are counted, the
// first few of them named for the trace; the last lines received are kept
// for the preview of the options.
class TextLineProtocol final
{
public:
    // Unread lines named in the trace; the rest are only counted.
    static constexpr int TracedUnreadLines = 5;
    // Lines kept for the preview.
    static constexpr int RecentLineCount = 10;

    TextLineProtocol(const TextLineSettings &settings, const QString &decimalChar);

    bool isValid() const { return m_reader.expression().isValid(); }

    // The values of the lines that arrived complete, in order.
    QList<TextLineValue> feed(QStringView arrived);
    // Forgets a line begun and not ended (the device went away), so it never
    // merges with one that comes after the device returns.
    void reset() { m_framing.reset(); }

    // Lines that gave no value: no match, no number, or too long.
    qint64 unreadLines() const { return m_unread; }
    qint64 linesRead() const { return m_read; }
    // Trace texts of the first unread lines, each handed out once.
    QStringList takeTraceLines();
    // The latest complete lines, oldest first.
    const QStringList &recentLines() const { return m_recent; }

    // What is written to ask for a value (escapes resolved, one byte per
    // character); empty when the instrument is not asked.
    QByteArray request() const { return m_request; }
    int requestIntervalSeconds() const { return m_requestInterval; }

private:
    // line: empty for a line too long to be kept.
    void noteUnread(const QString &reason, const QString &line);

    TextLineFraming m_framing;
    TextLineReader m_reader;
    QByteArray m_request;
    int m_requestInterval = 0;
    qint64 m_read = 0;
    qint64 m_unread = 0;
    int m_traced = 0;
    QStringList m_traceLines;
    QStringList m_recent;
    QList<FramedLine> m_lines; // reused by each feed
};
