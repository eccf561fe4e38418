// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AppContext.h"
#include "FakeSeams.h"
#include "KeystrokeOutput.h"
#include "MeasurementList.h"
#include "OnlineSession.h"
#include "PseudoTerminal.h"
#include "SerialPort.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <random>
#include <optional>

// What the session told, as a window would draw it.
struct SessionRecorder
{
    explicit SessionRecorder(OnlineSession &session)
    {
        QObject::connect(&session, &OnlineSession::valueShown, [this](const QString &text) {
            value = text;
            shown << text;
            events << QStringLiteral("show:") + text;
        });
        QObject::connect(&session, &OnlineSession::valueColourChanged,
                         [this](StatusColour colour) { valueColour = colour; });
        QObject::connect(&session, &OnlineSession::lineListed, [this](const QString &line) {
            list << line;
            events << QStringLiteral("list:") + line;
        });
        QObject::connect(&session, &OnlineSession::valueTyped,
                         [this](const QString &text) { events << QStringLiteral("keys:") + text; });
        QObject::connect(&session, &OnlineSession::counterChanged, [this](qint64 counter) {
            counterPanel = QString::number(counter);
            events << QStringLiteral("panel:") + counterPanel;
        });
        QObject::connect(&session, &OnlineSession::statusChanged, [this](const QString &text, StatusColour colour) {
            status = text;
            statusColour = colour;
        });
        QObject::connect(&session, &OnlineSession::firmwareChanged, [this](const QString &caption) {
            firmware = caption;
            events << QStringLiteral("firmware:") + caption;
        });
        QObject::connect(&session, &OnlineSession::controlStatesChanged, [this](const ControlStates &states) {
            if (states.captionOf(DeviceCommand::Zero) != zero())
                events << QStringLiteral("zero:") + states.captionOf(DeviceCommand::Zero);
            controls = states;
        });
        controls = session.controlStates();
    }

    // The commands that can be given, as indices, for compact comparisons.
    QList<int> enabledControls() const
    {
        QList<int> result;
        for (int i = 0; i < DeviceCommandCount; ++i) {
            if (controls.enabled[size_t(i)])
                result << i;
        }
        return result;
    }
    bool isEnabled(int index) const { return controls.enabled[size_t(index)]; }
    QString zero() const { return controls.captionOf(DeviceCommand::Zero); }

    QString value;
    QStringList shown, list, events;
    QString counterPanel, status, firmware;
    StatusColour statusColour = StatusColour::Green;
    StatusColour valueColour = StatusColour::Green;
    ControlStates controls;
};

// Types into a list instead of a desktop, as long as it is permitted.
class RecordingKeystrokes final : public KeystrokeBackend
{
public:
    explicit RecordingKeystrokes(bool permitted = true)
        : permitted(permitted)
    {
    }
    bool available(QString *why) override
    {
        if (!permitted && why)
            *why = QStringLiteral("permission withdrawn");
        return permitted;
    }
    void type(const QList<KeyStroke> &strokes) override { typed << strokes; }
    bool permitted;
    QList<KeyStroke> typed;
};

// A pseudo-terminal whose far end the test holds, with the program's port
// open on it.
struct SessionLine
{
    SessionLine()
    {
        port.Settings = QStringLiteral("9600,n,8,1");
        QVERIFY(port.open(line.slavePath()));
    }

    // What the program wrote since the last call, one entry per command
    // (each ends with LF CR, an acknowledgement with ETX).
    QStringList written()
    {
        const QString bytes = QString::fromLatin1(line.readAvailable());
        QStringList commands;
        qsizetype start = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const bool lfCr = bytes.at(i) == QLatin1Char('\r') && i > 0 && bytes.at(i - 1) == QLatin1Char('\n');
            if (lfCr || bytes.at(i) == QChar(0x03)) {
                commands << bytes.mid(start, i + 1 - start);
                start = i + 1;
            }
        }
        if (start < bytes.size())
            commands << bytes.mid(start);
        return commands;
    }

    PseudoTerminal line;
    SerialPort port;
};

// An online session on a pseudo-terminal, with a settable clock; language
// text n reads "Tn". Many short sessions may share one line.
struct SessionFixture
{
    explicit SessionFixture(TelegramProtocol protocol = TelegramProtocol::Protocol2, SessionLine *sharedLine = nullptr)
        : ownLine(sharedLine ? nullptr : std::make_unique<SessionLine>())
        , io(sharedLine ? *sharedLine : *ownLine)
    {
        ctx.OnlineProtocol = protocol;
        ctx.ProgramDirectory = QStringLiteral("/opt/tavo");
        for (int n = 600; n < 700; ++n)
            ctx.LangText[size_t(n)] = QStringLiteral("T%1").arg(n);
        ctx.LangText[811] = QStringLiteral("T811");
        session.refreshTexts();
        recorder.controls = session.controlStates();
        recorder.events.clear();
        setTime(QTime(16, 6, 9));
    }

    // The instrument sends a measured value (one decimal, as it measures).
    void receive(double millimetres)
    {
        const long tenths = std::lround(millimetres * 10);
        session.receive(QStringLiteral("dmm%1%2\n\r")
                            .arg(tenths < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                            .arg(std::labs(tenths), 4, 10, QLatin1Char('0')));
    }

    // One receive step 250 ms after the last.
    void tick()
    {
        fakes.clock.advanceSeconds(0.25);
        session.tick();
    }

    // Ticks for the given seconds; the instrument sends value on each tick when given.
    void run(double seconds, std::optional<double> value = std::nullopt)
    {
        for (int i = 0; i < int(std::lround(seconds * 4)); ++i) {
            if (value)
                receive(*value);
            tick();
        }
    }

    // The instrument sends a value about once a second, each up to a quarter
    // second early or late, for the given seconds; then it stays silent for
    // pause seconds. Calls seen after every receive step.
    template <typename Seen>
    void runJittered(double seconds, double pause, Seen seen)
    {
        std::mt19937 random(20261213);
        std::uniform_real_distribution<double> jitter(-0.25, 0.25);
        int second = 1;
        double due = second + jitter(random);
        const int ticks = int(std::lround((seconds + pause) * 4));
        for (int i = 1; i <= ticks; ++i) {
            const double time = i * 0.25;
            for (; due <= time && second <= seconds; due = ++second + jitter(random))
                receive(1.0);
            tick();
            seen(time);
        }
    }

    void setTime(const QTime &time) { fakes.clock.set(QDateTime(QDate(2026, 3, 8), time)); }

    QStringList written() { return io.written(); }

    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    std::unique_ptr<SessionLine> ownLine;
    SessionLine &io;
    OnlineSession session{ctx, io.port};
    SessionRecorder recorder{session};
};
