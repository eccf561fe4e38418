// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgressDisplay.h"

#include "Console.h"

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int BarWidth = 40;
constexpr int LineStepPercent = 10;

} // namespace

bool StderrIsTerminal()
{
#ifdef Q_OS_UNIX
    return isatty(fileno(stderr)) == 1;
#else
    return false;
#endif
}

ProgressDisplay::ProgressDisplay(const QString &label, bool terminal)
    : m_label(label)
    , m_terminal(terminal)
{
}

void ProgressDisplay::update(int value, int maximum)
{
    if (maximum <= 0)
        return;
    const int percent = std::clamp(int(qint64(value) * 100 / maximum), 0, 100);
    if (percent <= m_shownPercent)
        return;
    if (m_terminal) {
        m_shownPercent = percent;
        const int filled = percent * BarWidth / 100;
        PrintError(QStringLiteral("\r%1 [%2%3] %4 %").arg(m_label, QString(filled, QLatin1Char('#')),
                                                         QString(BarWidth - filled, QLatin1Char('.')))
                       .arg(percent, 3));
        m_barShown = true;
        return;
    }
    const int step = percent / LineStepPercent * LineStepPercent;
    if (step <= m_shownPercent)
        return;
    m_shownPercent = step;
    PrintError(QStringLiteral("%1: %2 %\n").arg(m_label).arg(step));
}

void ProgressDisplay::finish()
{
    if (m_barShown)
        PrintError(QStringLiteral("\n"));
    m_barShown = false;
}
