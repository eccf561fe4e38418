// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Progress of a long transfer on stderr: a line per tenth of the way, or a
// bar that redraws itself when stderr is a terminal.
class ProgressDisplay final
{
public:
    ProgressDisplay(const QString &label, bool terminal);

    // Where the transfer is, 0..maximum; going back is ignored.
    void update(int value, int maximum);
    // Ends the bar's line.
    void finish();

private:
    QString m_label;
    bool m_terminal;
    int m_shownPercent = -1;
    bool m_barShown = false;
};

// True when stderr is a terminal.
bool StderrIsTerminal();
