// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace sim {

// The three telegram protocols, and an instrument that sends one line of text per value.
enum class OnlineProtocol { One = 1, Two = 2, Three = 3, Text };

// The device commands of the second protocol, as the program writes them.
enum class DeviceCommand { RequestValue, Reset, RestOn, RestOff, ActiveOn, ActiveOff, Off, Zero, On, Unknown };

struct OnlineOptions
{
    OnlineProtocol protocol = OnlineProtocol::One;
    QList<double> values;     // millimetres, sent in turn, over again; empty: DefaultValue()
    int intervalMs = 500;     // between timed values
    std::optional<int> count; // timed values to send in all; nullopt: no end
    bool requireAck = false;  // protocol 3: send the next value only after the ACK of the last
    char channel = 'A';       // protocol 3: first character of the prefix
    QByteArray status = "LASEMP 0000000 L800 V2.13"; // protocol 2: status reply
    // Text lines: the line with a placeholder for the value, what ends it,
    // the decimals of the value, and what asks for a value (empty: values
    // come at the interval; else only when asked).
    QByteArray textLine = "{value} mm";
    QByteArray lineEnd = "\r\n";
    int decimals = 3;
    QByteArray request;
};

// One command line of the second protocol and the bytes that answered it.
struct RecognisedCommand
{
    QByteArray text; // without NUL and line end
    DeviceCommand kind = DeviceCommand::Unknown;
    QByteArray reply; // empty: none

    bool operator==(const RecognisedCommand &) const = default;
};

// What one arrival of bytes brought.
struct OnlineReceipt
{
    QByteArray reply;                  // to write back, in order
    QList<RecognisedCommand> commands; // protocol 2
    int acks = 0;                      // protocol 3: acknowledgements completed
};

// An instrument of one of the three online protocols, without any I/O or
// clock: the caller asks for the timed values at its interval and hands over
// what the peer writes.
//
// Framing (LF = 0x0A, CR = 0x0D, STX = 0x02):
//  1  values "+0012.34mm": sign, at least four integer digits, two decimals,
//     "mm". The line starts with CR LF once, and every value is followed by
//     CR LF: "\r\n+0012.34mm\r\n-0001.50mm\r\n"... Each CR both ends a value
//     and opens the next, so a receiver that takes the text between a CR (and
//     the character after it) and the next CR gets every value as soon as its
//     CR arrives; with ten characters the closing CR is never before
//     position 13.
//  2  values "dmm" + sign + four digits in tenths of a millimetre + LF CR,
//     "dmm+0123\n\r" for 12.34; "Z dmm+0123\n\r" while a zero offset is
//     active. Commands are lines ended by LF or CR (empty lines and NUL
//     ignored), answered as in receive().
//  3  values STX + channel + sign + the magnitude with at least four integer
//     digits and two decimals + "mm" + CR: "\x02A+0012.34mm\r". The peer
//     acknowledges with STX "ACK" ETX; the five bytes may come in pieces.
//  Text: the line of the options with its placeholder replaced, then the
//     line end: "ST,GS,{value:9} g" gives "ST,GS,+  12.345 g\r\n". {value} is
//     the sign and the value with the options' decimals and a decimal point,
//     {value,} the same with a decimal comma; ":W" pads either to W
//     characters with blanks after the sign. With a request, each one that
//     arrives (it may come in pieces) is answered by the next value.
class OnlineEngine final
{
public:
    explicit OnlineEngine(const OnlineOptions &options = {});

    const OnlineOptions &options() const { return m_options; }

    // Whether a timed value is to be sent now: the count is not reached, the
    // second protocol's device is on and not at rest, and with requireAck the
    // last value has been acknowledged.
    bool timedValueDue() const;
    // The next timed value's bytes (empty when none is due).
    QByteArray nextTimedValue();

    // A line anew (the first or after a re-plug): protocol 1 opens it with
    // CR LF again; a command or ACK cut by the old line is forgotten, and so
    // is a wait for an ACK that went with it.
    void startLine();

    // Takes the bytes the peer wrote (commands and ACKs may be split or come
    // several at once).
    OnlineReceipt receive(QByteArrayView bytes);

    // The telegram of one value, as the protocol frames it (without the
    // opening CR LF of protocol 1).
    static QByteArray valueTelegram(OnlineProtocol protocol, double mm, bool zeroActive = false, char channel = 'A');
    // The line of a text-line instrument for a value, without its line end.
    static QByteArray textLine(const QByteArray &pattern, double value, int decimals);
    // The line with its placeholder of a common form: number, number-unit,
    // balance, comma-field[:N] or semicolon-field[:N] (N 1 to 99).
    static std::optional<QByteArray> textPresetLine(const QString &name);
    // The default sequence: a slow sine of amplitude 12.5 mm over 40 values,
    // to two decimals.
    static double DefaultValue(int index);
    static DeviceCommand CommandKind(const QByteArray &text);

    // Records.
    const QByteArray &receivedLog() const { return m_receivedLog; }
    const QList<RecognisedCommand> &commands() const { return m_commands; }
    int ackCount() const { return m_acks; }
    int timedValuesSent() const { return m_timedSent; }
    int valuesSent() const { return m_valueIndex; }
    void clearRecords();

    // State of the second protocol's device.
    bool deviceOn() const { return m_on; }
    bool resting() const { return m_resting; }
    bool activeOn() const { return m_active; }
    bool zeroActive() const { return m_zero; }
    bool awaitingAck() const { return m_awaitingAck; }

private:
    QByteArray takeValue();
    RecognisedCommand execute(const QByteArray &text);
    int scanAcks(QByteArrayView bytes);
    void answerRequests(QByteArrayView bytes, OnlineReceipt &receipt);

    OnlineOptions m_options;
    QByteArray m_receivedLog;
    QByteArray m_partial;
    QList<RecognisedCommand> m_commands;
    int m_valueIndex = 0;
    int m_timedSent = 0;
    int m_acks = 0;
    int m_ackMatched = 0; // bytes of STX "ACK" ETX matched so far
    QByteArray m_requestTail; // the last bytes received, as long as the text-line request
    bool m_opened = false; // protocol 1: the opening CR LF is out
    bool m_awaitingAck = false;
    bool m_on = true;
    bool m_resting = false;
    bool m_active = false;
    bool m_zero = false;
};

} // namespace sim
