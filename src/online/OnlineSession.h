// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DeviceCommand.h"
#include "MonitoringInputs.h"
#include "MonitoringLog.h"
#include "SampleTiming.h"
#include "SaveFiles.h"
#include "TelegramReceiver.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

struct AppContext;
class DeviceControl;
class KeystrokeBackend;
class KeystrokeOutput;
class LimitMonitor;
class MeasurementList;
class MeasurementSeries;
class PortReconnector;
class SerialPort;
class TextLineProtocol;

// What a series start answers: started, or the language text that says why
// not; the interval text as it was read (with "." for ",").
struct SeriesAnswer
{
    bool started = false;
    int refusalText = 0;
    QString intervalText;
};

// What a monitoring start answers: started, or the limit that is wrong (the
// refusal is language text 661); the inputs as they were read ("," read as
// ".", a log file name without extension given ".txt").
struct MonitoringAnswer
{
    bool started = false;
    int wrongLimit = -1;
    MonitoringInputs inputs;
};

// Protocol 2: the last value the instrument sent, with its time stamp and
// its seconds since midnight; the series and the monitoring sample it.
struct DeviceValue
{
    QString text;
    QString stamp;
    double seconds = 0;
};

// The online mode without a window: the port's 250 ms receive step, the
// measurement list with its counter and saved flag, the keystroke output,
// device control, measurement series, limit monitoring with its log and
// actions, and the wait for a lost device. It keeps its state itself and
// tells every change by a signal; the online window draws it, the command
// line prints it, and both send the user's input as values.
class OnlineSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnlineSession)

public:
    // The port is opened and closed by its owner; the session reads, writes
    // and waits for its device when it is lost.
    OnlineSession(AppContext &ctx, SerialPort &port, QObject *parent = nullptr);
    ~OnlineSession() override;

    // Starts the receive step; for the second protocol the instrument is
    // reset first, as at every start, unless resetDevice is false.
    void start(bool resetDevice = true);
    // The protocol and its settings as the context holds them now (the
    // options were applied): the text lines are read anew.
    void applyProtocolSettings();
    // Stops receiving (the program ends, or the owner takes the port); no
    // value is listed from then on.
    void stopReceiving();
    bool receiving() const;

    // ---- Input ----------------------------------------------------------
    // A device command (cmdControl 0..6, 9, 10); the series and the
    // monitoring start and stop through their own calls below.
    void command(DeviceCommand command);
    SeriesAnswer startSeries(const QString &intervalText);
    void stopSeries();
    MonitoringAnswer startMonitoring(const MonitoringInputs &inputs);
    void stopMonitoring();
    // The series or the monitoring panel (OptionLumo).
    void choosePanel(ControlPanelChoice panel);
    // The test buttons of the monitoring: an action line, and the log.
    void testAction(const QString &actionLine) const;
    void showLog(const QString &logFileName) const;
    // Keystroke output on or off; on only when keys can be typed (otherwise
    // the reason has been shown and the values stay in the list).
    bool setKeystrokeMode(bool on);
    // The desktop's way of typing; null: none. Kept until replaced.
    void setKeystrokeBackend(std::unique_ptr<KeystrokeBackend> backend);
    bool hasKeystrokeBackend() const { return m_keystrokesReady; }
    // Asks an instrument of text lines for a value, when it is asked at all.
    void requestValue();
    // cmdDelAkt: deletes row (nothing for a row outside the list); returns
    // the row to select afterwards, -1 for none.
    int deleteLine(int row);
    // cmdDelAll
    void deleteAll();
    // Saves the list as CSV (asks for the file); writing brackets the write.
    SaveResult saveList(const std::function<void(bool)> &writing = {});
    // Lines of a run before this one stay, numbered on (the way back from the
    // offline mode); a saved list starts empty.
    void keepOrClearList();
    // The next value listed gets the number after this one (a file that
    // already holds values goes on).
    void continueCounting(qint64 lastNumber) { setCounter(lastNumber); }

    // The captions follow the language module loaded meanwhile.
    void refreshTexts() { updateControlStates(); }

    // ---- Timers, each callable directly (tests run them on a settable clock)
    // Timer2: what arrived, then the series and the monitoring.
    void tick();
    // The receive part of a tick: parses text that arrived.
    void receive(const QString &arrived);
    // TimerReset: the end of a reset.
    void resetTimerFired();
    // TimerWakup: the wake-up command while the monitoring misses values.
    void wakeupTimerFired();
    // Without a series, the values of the second protocol are only shown;
    // a capture lists each of them as it arrives.
    void setListEveryDeviceValue(bool on) { m_listEveryDeviceValue = on; }
    // How a request waits for the instrument's answer while events run.
    void setAnswerWait(std::function<void(int milliseconds)> wait) { m_answerWait = std::move(wait); }

    // ---- State ----------------------------------------------------------
    MeasurementList &list() const { return *m_list; }
    qint64 counter() const { return m_counter; }
    bool listSaved() const { return m_listSaved; }
    const QString &currentValue() const { return m_value; }
    StatusColour valueColour() const { return m_valueColour; }
    const QString &statusText() const { return m_statusText; }
    StatusColour statusColour() const { return m_statusColour; }
    const QString &firmware() const { return m_firmware; }
    const ControlStates &controlStates() const { return m_controlStates; }
    const DeviceModes &modes() const { return m_modes; }
    bool quietMode() const { return m_modes.quiet; }
    bool seriesRunning() const { return m_modes.seriesRunning; }
    bool monitoringRunning() const { return m_modes.monitoringRunning; }
    bool resetRunning() const { return m_resetTimer.isActive(); }
    bool wakeupRunning() const { return m_wakeupTimer.isActive(); }
    bool keystrokeMode() const { return m_keystrokeMode; }
    // The monitoring's state: within range, above, below; disturbance.
    int monitoringState() const;
    bool disturbanceActive() const;
    const TelegramReceiver &receiver() const { return m_receiver; }
    const DeviceValue &lastDeviceValue() const { return m_last; }
    // Text lines: those that gave no value, the latest received (for the
    // options' preview), and whether the instrument is asked for values.
    qint64 unreadLines() const;
    QStringList recentTextLines() const;
    bool asksForValues() const;
    PortReconnector &reconnector() { return *m_reconnector; }
    // The timers, for owners that show or stop them.
    QTimer &receiveTimer() { return m_receiveTimer; }
    QTimer &resetTimer() { return m_resetTimer; }
    QTimer &wakeupTimer() { return m_wakeupTimer; }

Q_SIGNALS:
    // A receive step has taken what arrived.
    void stepDone();
    // The value display (txtAnzeige and the large display); empty: cleared.
    void valueShown(const QString &valueText);
    void valueColourChanged(StatusColour colour);
    // A line entered the list (it is the list's last line now).
    void lineListed(const QString &line);
    // A value went out as keystrokes instead.
    void valueTyped(const QString &valueText);
    void counterChanged(qint64 counter);
    void keystrokeModeChanged(bool on);
    // The status line of the device control (lblOnline(9)).
    void statusChanged(const QString &text, StatusColour colour);
    // The firmware line (lblOnline(5)).
    void firmwareChanged(const QString &caption);
    void controlStatesChanged(const ControlStates &states);
    // Each line of the monitoring log, written or not.
    void monitoringEvent(MonitoringEvent event, const QString &text);
    // For a plot: the limits (upper, lower, upper and lower tolerance,
    // disturbance seconds), each compared value, a disturbance.
    void monitoringStarted(const std::array<double, 5> &limits);
    void monitoringStopped();
    void valueSampled(const QString &valueText, const QString &stamp);
    void disturbanceBegan();
    // The device of the port went away (reason, device); it is tried again
    // once a second. Back: it opened again.
    void deviceLost(const QString &reason, const QString &device);
    void deviceBack(const QString &device);
    // The owner ended the wait for the device.
    void deviceWaitEnded();
    // Text lines that gave no value, in all.
    void unreadLinesChanged(qint64 count);

private:
    friend class DeviceControl;
    friend class MeasurementSeries;
    friend class LimitMonitor;
    class Telegrams;

    // What the parts change, each change told.
    void send(const QString &bytes);
    void showValue(const QString &valueText);
    void clearValue() { showValue(QString()); }
    void setValueColour(StatusColour colour);
    void setStatus(const QString &text, StatusColour colour);
    void setFirmware(const QString &caption);
    // The zero reference ZERO shows while the instrument reports an offset.
    void showZeroReference(const std::optional<QString> &reference);
    void changeModes(const std::function<void(DeviceModes &)> &change);
    void updateControlStates();
    void listLine(const QString &line);
    // Adds a device value as the device control and the series list it.
    void listDeviceValue(const QString &valueText, const QString &stamp);
    void setCounter(qint64 counter);
    void setWakeupActive(bool active);
    void writeLog(const QString &text, MonitoringEvent event);
    void waitForAnswer(int milliseconds);

    // The receiver's findings.
    void takeListValue(const QString &valueText);
    void takeTextLines(const QString &arrived);
    void takeDeviceValue(const QString &valueText);
    void takeZeroOffset(bool active);
    void takeStatusReply(const std::optional<QString> &version);
    bool typeValue(const QString &valueText);

    void portLost(const QString &reason);
    void portBack();

    AppContext &m_ctx;
    SerialPort &m_port;
    MeasurementList *m_list;
    std::unique_ptr<Telegrams> m_telegrams;
    TelegramReceiver m_receiver;
    QTimer m_receiveTimer;
    QTimer m_resetTimer;
    QTimer m_wakeupTimer;
    QTimer m_requestTimer;
    std::unique_ptr<TextLineProtocol> m_textLines;
    std::unique_ptr<PortReconnector> m_reconnector;
    MonitoringLog m_log;
    SampleTiming m_timing;
    std::unique_ptr<DeviceControl> m_device;
    std::unique_ptr<MeasurementSeries> m_series;
    std::unique_ptr<LimitMonitor> m_monitor;
    std::unique_ptr<KeystrokeBackend> m_keyBackend;
    std::unique_ptr<KeystrokeOutput> m_keystrokes;
    bool m_keystrokesReady = false;
    std::function<void(int)> m_answerWait;

    qint64 m_counter = 0;
    bool m_listSaved = true;
    bool m_keystrokeMode = false;
    QString m_value;
    StatusColour m_valueColour = StatusColour::Green;
    QString m_statusText;
    StatusColour m_statusColour = StatusColour::Green;
    QString m_firmware;
    std::optional<QString> m_zeroReferenceShown;
    DeviceModes m_modes;
    ControlStates m_controlStates;
    bool m_ending = false;
    bool m_listEveryDeviceValue = false;

    DeviceValue m_last;
    QString m_zeroReference;
};
