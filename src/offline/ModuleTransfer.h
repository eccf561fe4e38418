// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MeasValue.h"

#include <QObject>
#include <QTimer>

#include <span>

struct AppContext;
class ModuleWindow;
class SerialPort;

// The command protocol with the memory module and the analysis of its
// answers: one command out, one answer line back, a read being a chain of
// 1024 of them. Drives the offline window through ModuleWindow.
class ModuleTransfer final : public QObject
{
    Q_OBJECT
public:
    enum IoMode : qint16 { Wakeup = -1, DelRam = 0, ChkBat = 1, ReadDat = 2, IoCheck = 3, Ident = 4 };
    static constexpr int AnswerTimeoutMs = 2000;
    static constexpr int CommandWaitMs = 500;

    struct LetterOutcome;

    ModuleTransfer(AppContext &ctx, SerialPort &port, ModuleWindow &window, QObject *parent = nullptr);

    void InitInterface();
    void BtnChkBat_Click();
    void BtnDelRam_Click();
    void BtnRdData_Click();
    void cmdStopRead_Click();
    void BtnTest_Click();
    void BtnReadKennung_Click();
    void ReadNxtByte();
    void OnComm();
    void AnalyzeString();
    void Timer1_Timer();
    // The open device failed (unplugged): a running transfer ends quietly.
    void PortLost();

    // The running number of the receiver's trace lines.
    void resetTraceCounter() { m_traceCounter = 0; }
    QTimer &Timer1() { return m_timer1; }

    qint16 global_io_mode = DelRam;
    qint16 global_result = 0;
    QString global_rcv_txt;
    qint16 global_adr_cnt = 0;
    qint16 global_transfer_status = 0;
    bool global_Saved = true;
    AnswerLines global_rcv_data;
    MeasValueArray global_values;

Q_SIGNALS:
    // PortLost ended a running transfer.
    void transferInterrupted();

private:
    void send(const QString &command);
    void StartAnswerTimer();
    void EndLostTransfer();
    void debugTrace(const QString &text);
    void identifyDevice();
    void endFailedTransfer();
    void analyzeReadDat(QChar letter, const QString &line);
    void analyzeIdent(QChar letter, const QString &line);
    // Result code, trace line and message of an answer letter.
    void reportLetter(std::span<const LetterOutcome> outcomes, QChar letter);

    AppContext &m_ctx;
    SerialPort &m_port;
    ModuleWindow &m_window;
    QTimer m_timer1;
    int m_traceCounter = 0;
    // The device was lost and not opened again since the last command.
    bool m_portLost = false;
    QString m_identAnswers[3];
};
