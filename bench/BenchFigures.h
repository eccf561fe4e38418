// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// Figures the benchmarks print.
inline double Seconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e9; }
inline double Milliseconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

// The peak resident memory of this process so far.
double PeakRssMb();
// CPU time (user and system) of this process so far.
double CpuMilliseconds();

double Median(std::vector<double> values);

// The key=value lines a child program printed.
using Figures = std::map<QByteArray, double>;
// Runs a program to its end and reads its figures; nothing when it failed
// (its error output is then passed on).
std::optional<Figures> RunForFigures(const QString &program, const QStringList &arguments,
                                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// Figures of a program and its anchor, each measured in runs of its own
// process alternated with the other's: the median of each and the median of
// the ratios of each pair of runs.
class PairedFigures
{
public:
    void add(const Figures &program, const Figures &anchor);
    double program(const QByteArray &key) const;
    double anchor(const QByteArray &key) const;
    double ratio(const QByteArray &key) const;
    // Prints programKey, anchorKey and ratioKey for the figure key.
    void print(const QByteArray &key, const char *programKey, const char *anchorKey, const char *ratioKey,
               int decimals = 3) const;

private:
    std::vector<double> values(const std::vector<Figures> &runs, const QByteArray &key) const;

    std::vector<Figures> m_program;
    std::vector<Figures> m_anchor;
};
