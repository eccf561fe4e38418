// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DeviceCommand.h"
#include "MonitoringInputs.h"

#include <QGroupBox>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
struct AppContext;
class OnlineSession;

// The device control panel of the second protocol (frmControl(1)): the
// device buttons, the measurement series and the limit monitoring. It draws
// the session's control states, status and firmware line, and sends the
// clicks and inputs to the session.
class DeviceControlPanel final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceControlPanel)

public:
    DeviceControlPanel(AppContext &ctx, OnlineSession &session, QWidget *parent);

    void applyTexts();
    // The monitoring inputs are settings; the boxes hold them while the window runs.
    void showInputs(const MonitoringInputs &inputs);
    MonitoringInputs inputs() const;

    void cmdControl_Click(int index);
    void cmdActionTest_Click(int index);
    void OptionLumo_Click(int index);

    // lblOnline(4..22); 0..3 are the list heads of the window.
    std::array<QLabel *, 23> lblOnline{};
    std::array<QRadioButton *, 2> OptionLumo{};
    QGroupBox *frmLumoButtons = nullptr;
    QGroupBox *frmLumoMessreihe = nullptr;
    QGroupBox *frmLumoUeberwachung = nullptr;
    QFrame *frmLumoUeberwachung2 = nullptr;
    std::array<QPushButton *, DeviceCommandCount> cmdControl{};
    QLineEdit *txtLumoIntervall = nullptr;
    std::array<QLineEdit *, 5> txtLumoGrenze{};
    std::array<QLineEdit *, 5> txtLumoAktion{};
    QLineEdit *txtLogfile = nullptr;
    std::array<QPushButton *, 6> cmdActionTest{};

private:
    QWidget *buildDevicePart();
    QWidget *buildSeriesPanel();
    QWidget *buildMonitoringPanel();
    void connectControls();
    void showControlStates(const ControlStates &states);
    void showStatus(const QString &text, StatusColour colour);
    void startSeries();
    void startMonitoring();

    AppContext &m_ctx;
    OnlineSession &m_session;
    // Series or monitoring panel, one at a time in one place.
    QStackedWidget *m_panelStack = nullptr;
    // The second parts of the headings over two fields (lblOnline 10, 13, 15, 20).
    std::array<QLabel *, 23> m_headTails{};
};
