// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

namespace sim {

// An instrument served on a serial line: what SimulatorThread needs to run one.
class Simulator : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the line; from then on the instrument answers from the event loop
    // of the thread it lives in.
    virtual bool open(QString *error) = 0;
    virtual void close() = 0;
    // What the program opens.
    virtual QString devicePath() const = 0;
};

} // namespace sim
