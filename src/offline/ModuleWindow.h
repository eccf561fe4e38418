// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SaveFiles.h"

#include <QString>
#include <QStringList>

// What the memory-module transfer drives on the offline window and its
// options dialog. The window implements it; tests record it.
class ModuleWindow
{
public:
    virtual ~ModuleWindow() = default;

    virtual void EnableAll() = 0;
    virtual void DisableAll() = 0;
    virtual void setStopVisible(bool visible) = 0;        // cmdStopRead
    virtual void setBusy(bool busy) = 0;                  // hourglass pointer
    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgress(int value) = 0;              // ProgressBar1
    virtual void setStatusPanel(int panel, const QString &text) = 0;
    virtual void clearValueList() = 0;                    // List1
    virtual void appendValueLines(const QStringList &lines) = 0;
    virtual void setSaveEnabled(bool enabled) = 0;        // mnSave
    virtual void setDetectedDevice(const QString &text) = 0; // LblDetectedDev
    // Saves the value list (data files).
    virtual SaveResult saveValues() = 0;
    // True when the value list shows lines, so there is something to save.
    virtual bool holdsValues() const = 0;
};
