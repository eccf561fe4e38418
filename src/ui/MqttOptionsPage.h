// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MqttSettings.h"

#include <QPointer>
#include <QWidget>

class MqttClient;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct AppContext;

// The broker page of the online options: where the values are published and
// as whom, and a test of exactly these settings that says what happened.
class MqttOptionsPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MqttOptionsPage)

public:
    MqttOptionsPage(AppContext &ctx, QWidget *parent = nullptr);
    ~MqttOptionsPage() override;

    QCheckBox *chkPublish = nullptr;
    QLineEdit *txtHost = nullptr;
    QSpinBox *spnPort = nullptr;
    QLineEdit *txtClientId = nullptr;
    QLineEdit *txtTopicPrefix = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPassword = nullptr;
    QCheckBox *chkTls = nullptr;
    QLineEdit *txtCaFile = nullptr;
    QPushButton *cmdCaFile = nullptr;
    QPushButton *cmdTest = nullptr;
    QLabel *lblTopic = nullptr;
    QLabel *lblTestResult = nullptr;

    void load(const MqttSettings &settings);
    // The settings as the page shows them.
    MqttSettings settings() const;

    void cmdTest_Click();
    void cmdCaFile_Click();

private:
    void buildControls();
    void applyTexts();
    void updateEnabled();
    void updateTopic();
    void testEnded(const QString &text);

    AppContext &m_ctx;
    QPointer<MqttClient> m_test;
};
