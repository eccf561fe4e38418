// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModuleWindow.h"

#include <QMap>

#include <functional>

// The offline window as the transfer sees it, recorded for tests.
class RecordingModuleWindow final : public ModuleWindow
{
public:
    void EnableAll() override
    {
        ++enableAllCalls;
        stopVisible = false;
        panels[6].clear();
    }
    void DisableAll() override { ++disableAllCalls; }
    void setStopVisible(bool visible) override { stopVisible = visible; }
    void setBusy(bool value) override { busy = value; }
    void setProgressRange(int minimum, int maximum) override
    {
        progressMinimum = minimum;
        progressMaximum = maximum;
    }
    void setProgress(int value) override
    {
        progress = value;
        if (onProgress)
            onProgress(value);
    }
    void setStatusPanel(int panel, const QString &text) override { panels[panel] = text; }
    void clearValueList() override { lines.clear(); }
    void appendValueLines(const QStringList &more) override { lines += more; }
    void setSaveEnabled(bool enabled) override { saveEnabled = enabled; }
    void setDetectedDevice(const QString &text) override { detectedDevice = text; }
    SaveResult saveValues() override
    {
        ++saveCalls;
        return save ? save() : saveResult;
    }
    bool holdsValues() const override { return !lines.isEmpty(); }

    int enableAllCalls = 0;
    int disableAllCalls = 0;
    bool stopVisible = false;
    bool busy = false;
    int progressMinimum = 0;
    int progressMaximum = 0;
    int progress = 0;
    QMap<int, QString> panels;
    QStringList lines;
    bool saveEnabled = false;
    QString detectedDevice;
    int saveCalls = 0;
    SaveResult saveResult = SaveResult::saved();
    std::function<SaveResult()> save;
    std::function<void(int)> onProgress;
};
