#pragma once

#include "DevicePanel.h"

#include <QMap>
#include <QStringList>

#include <array>
#include <functional>

// The online window as the device control, the series and the monitoring see
// it, recorded for tests. Buttons start as the window design has them.
class RecordingDevicePanel final : public DevicePanel
{
public:
    RecordingDevicePanel()
    {
        enabled.fill(true);
        for (const int index : {2, 6, 8, 12})
            enabled[std::size_t(index)] = false;
    }

    // OnlineWindow
    void showValue(const QString &valueText) override { value = valueText; }
    bool sendMode() const override { return send; }
    bool sendValueAsKeys(const QString &valueText) override
    {
        keys << valueText;
        return true;
    }
    void appendListLine(const QString &line) override { list << line; }
    void setCounterPanel(const QString &text) override { counterPanel = text; }
    QString zeroCaption() const override { return zero; }
    void setZeroCaption(const QString &caption) override { zero = caption; }
    void setOffCaption(const QString &caption) override { off = caption; }
    void setFirmwareCaption(const QString &caption) override { firmware = caption; }
    void controlClick(int index) override
    {
        events << QStringLiteral("click:%1").arg(index);
        if (onControlClick)
            onControlClick(index);
    }
    void processEvents() override { events << QStringLiteral("events"); }
    void writeToPort(const QString &text) override { written << text; }

    // DevicePanel
    bool isControlEnabled(int index) const override { return enabled.at(std::size_t(index)); }
    void setControlEnabled(int index, bool on) override { enabled.at(std::size_t(index)) = on; }
    void setControlCaption(int index, const QString &caption) override { captions[index] = caption; }
    void setDevicePanelEnabled(bool on) override { devicePanelEnabled = on; }
    void setPanelSwitchEnabled(bool on) override { panelSwitchEnabled = on; }
    QString statusLine() const override { return status; }
    void setStatusLine(const QString &text) override { status = text; }
    void setStatusColour(StatusColour colour) override { statusColour = colour; }
    QString valueText() const override { return value; }
    void clearValue() override { value.clear(); }
    void setValueColour(StatusColour colour) override { valueColour = colour; }
    QString intervalText() const override { return interval; }
    void setIntervalText(const QString &text) override { interval = text; }
    void setIntervalEnabled(bool on) override { intervalEnabled = on; }
    QString limitText(int index) const override { return limits.at(std::size_t(index)); }
    void setLimitText(int index, const QString &text) override { limits.at(std::size_t(index)) = text; }
    void focusLimit(int index) override { focusedLimit = index; }
    QString actionText(int index) const override { return actions.at(std::size_t(index)); }
    QString logFileText() const override { return logFile; }
    void setLogFileText(const QString &text) override { logFile = text; }
    void setMonitoringInputsEnabled(bool on) override { monitoringInputsEnabled = on; }
    void setResetTimerActive(bool active) override { resetTimer = active; }
    void setWakeupTimerActive(bool active) override { wakeupTimer = active; }
    void waitHandlingEvents(int milliseconds) override
    {
        waits << milliseconds;
        if (onWait)
            onWait(milliseconds);
    }

    // The enabled indices of cmdControl, for compact comparisons.
    QList<int> enabledControls() const
    {
        QList<int> result;
        for (std::size_t i = 0; i < enabled.size(); ++i) {
            if (enabled[i])
                result << int(i);
        }
        return result;
    }

    bool send = false;
    QString value;
    QStringList keys, list, written, events;
    QString counterPanel, zero, off, firmware;
    std::array<bool, 13> enabled{};
    QMap<int, QString> captions;
    bool devicePanelEnabled = true;
    bool panelSwitchEnabled = true;
    QString status;
    StatusColour statusColour = StatusColour::Green;
    StatusColour valueColour = StatusColour::Green;
    QString interval = QStringLiteral("10");
    bool intervalEnabled = true;
    std::array<QString, 5> limits{QStringLiteral("20.1"), QStringLiteral("-20.2"), QStringLiteral("2.5"),
                                  QStringLiteral("2.5"), QStringLiteral("300")};
    int focusedLimit = -1;
    std::array<QString, 5> actions;
    QString logFile = QStringLiteral("Monitoring.csv");
    bool monitoringInputsEnabled = true;
    bool resetTimer = false;
    bool wakeupTimer = false;
    QList<int> waits;
    std::function<void(int)> onControlClick;
    std::function<void(int)> onWait;
};
