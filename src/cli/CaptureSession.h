#pragma once

#include "DeviceControl.h"
#include "DevicePanel.h"
#include "PortReconnector.h"
#include "TelegramReceiver.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <optional>

struct AppContext;
class CaptureFile;
class MeasurementPublisher;
class SerialPort;

// The online window without a window: the same receive step every 250 ms,
// the same receiver and device control, and a list that is the CSV file
// (each line appended as it arrives) and stdout. Protocol 2 values become
// list lines as the device control lists them. A lost device is waited for
// and opened again as the window does; the capture goes on when it is back.
class CaptureSession final : public QObject, public DevicePanel
{
    Q_OBJECT
public:
    static constexpr int PollIntervalMs = 250;
    static constexpr int ResetTimeMs = 2500;

    CaptureSession(AppContext &ctx, SerialPort &port, CaptureFile &file, std::optional<qint64> count,
                   QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CaptureSession)

    // Runs the start-up commands of protocol 2 and begins receiving.
    void start();
    // Takes what already arrived, then ends with exit code 0.
    void stop();
    qint64 valuesWritten() const { return m_written; }
    // Each value written is published there too.
    void setPublisher(MeasurementPublisher *publisher) { m_publisher = publisher; }

    // OnlineWindow
    void showValue(const QString &valueText) override;
    bool sendMode() const override { return false; }
    bool sendValueAsKeys(const QString &) override { return false; }
    void appendListLine(const QString &line) override;
    void setCounterPanel(const QString &) override {}
    QString zeroCaption() const override { return m_zeroCaption; }
    void setZeroCaption(const QString &caption) override { m_zeroCaption = caption; }
    void setOffCaption(const QString &) override {}
    void setFirmwareCaption(const QString &) override {}
    void controlClick(int index) override;
    void processEvents() override;
    void writeToPort(const QString &text) override;

    // DevicePanel
    bool isControlEnabled(int index) const override;
    void setControlEnabled(int index, bool enabled) override;
    void setControlCaption(int, const QString &) override {}
    void setDevicePanelEnabled(bool) override {}
    void setPanelSwitchEnabled(bool) override {}
    QString statusLine() const override { return {}; }
    void setStatusLine(const QString &) override {}
    void setStatusColour(StatusColour) override {}
    QString valueText() const override { return m_valueText; }
    void clearValue() override { m_valueText.clear(); }
    void setValueColour(StatusColour) override {}
    QString intervalText() const override { return {}; }
    void setIntervalText(const QString &) override {}
    void setIntervalEnabled(bool) override {}
    QString limitText(int) const override { return {}; }
    void setLimitText(int, const QString &) override {}
    void focusLimit(int) override {}
    QString actionText(int) const override { return {}; }
    QString logFileText() const override { return {}; }
    void setLogFileText(const QString &) override {}
    void setMonitoringInputsEnabled(bool) override {}
    void setResetTimerActive(bool active) override;
    void setWakeupTimerActive(bool) override {}
    void waitHandlingEvents(int milliseconds) override;

Q_SIGNALS:
    // The capture is over; exitCode 0 or 1 (the reason has been told).
    void ended(int exitCode);

private:
    void ReceiveTelegrams();
    void end(int exitCode);
    void deviceLost(const QString &reason);
    void deviceBack();

    AppContext &m_ctx;
    SerialPort &m_port;
    CaptureFile &m_file;
    std::optional<qint64> m_count;
    TelegramReceiver m_receiver;
    DeviceControl m_control;
    QTimer m_timer2;
    QTimer m_timerReset;
    PortReconnector m_reconnector;
    std::array<bool, 13> m_controlEnabled;
    QString m_zeroCaption;
    QString m_valueText;
    qint64 m_written = 0;
    bool m_ended = false;
    MeasurementPublisher *m_publisher = nullptr;
};
