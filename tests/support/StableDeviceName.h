// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QTemporaryDir>

// A stable device name, as /dev/serial/by-id gives one to an adapter: a link
// a test points at the pseudo-terminal of the moment, as the system points it
// at a new ttyUSB number after a re-plug, and removes while the adapter is out
// (a pseudo-terminal number is soon taken by another program).
class StableDeviceName
{
public:
    StableDeviceName();
    QString path() const { return m_path; }
    bool pointTo(const QString &device);
    void remove();

private:
    QTemporaryDir m_dir;
    QString m_path;
};
