// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;
class DevicePanel;
class MonitoringLog;

// An action line taken apart: the program or document, and its arguments.
struct ActionCommand
{
    QString program;
    QString parameters;
};

// Splits "program / arguments". On Windows the first "/" separates them; a
// path there uses "\". Elsewhere paths are full of "/", so only a "/" standing
// alone between blanks (or at either end) separates, and a line without one
// has no arguments.
ActionCommand SplitActionLine(const QString &line);

// The five user actions of the monitoring (txtLumoAktion) and their test buttons.
class MonitoringActions final
{
public:
    MonitoringActions(AppContext &ctx, DevicePanel &panel, MonitoringLog &log);
    Q_DISABLE_COPY_MOVE(MonitoringActions)

    // Index 0..4 runs that action; 5 shows the log.
    void cmdActionTest_Click(int index);
    // The program a line names: one without a folder part is taken from the
    // working folder, or found on the search path when it is not there.
    static QString ProgramPath(const QString &program);

private:
    void RunAction(int index);

    AppContext &m_ctx;
    DevicePanel &m_panel;
    MonitoringLog &m_log;
};
