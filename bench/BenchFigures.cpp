// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchFigures.h"

#include <QProcess>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double CpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) { return double(time.tv_sec) * 1000.0 + double(time.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::optional<Figures> RunForFigures(const QString &program, const QStringList &arguments,
                                     const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed:\n%s", qPrintable(program), qPrintable(arguments.join(u' ')),
                     child.readAllStandardError().constData());
        return std::nullopt;
    }
    Figures figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            figures[line.left(equals)] = line.mid(equals + 1).toDouble();
    }
    return figures;
}

void PairedFigures::add(const Figures &program, const Figures &anchor)
{
    m_program.push_back(program);
    m_anchor.push_back(anchor);
}

std::vector<double> PairedFigures::values(const std::vector<Figures> &runs, const QByteArray &key) const
{
    std::vector<double> result;
    for (const Figures &figures : runs) {
        const auto found = figures.find(key);
        if (found != figures.end())
            result.push_back(found->second);
    }
    return result;
}

double PairedFigures::program(const QByteArray &key) const
{
    return Median(values(m_program, key));
}

double PairedFigures::anchor(const QByteArray &key) const
{
    return Median(values(m_anchor, key));
}

double PairedFigures::ratio(const QByteArray &key) const
{
    const std::vector<double> programs = values(m_program, key);
    const std::vector<double> anchors = values(m_anchor, key);
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(programs.size(), anchors.size()); ++i) {
        if (anchors[i] > 0)
            ratios.push_back(programs[i] / anchors[i]);
    }
    return Median(ratios);
}

void PairedFigures::print(const QByteArray &key, const char *programKey, const char *anchorKey, const char *ratioKey,
                          int decimals) const
{
    std::printf("%s=%.*f\n", programKey, decimals, program(key));
    std::printf("%s=%.*f\n", anchorKey, decimals, anchor(key));
    std::printf("%s=%.2f\n", ratioKey, ratio(key));
}
