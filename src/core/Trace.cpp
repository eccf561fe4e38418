// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Trace.h"

#include "AppContext.h"

#include <QByteArrayView>
#include <QFile>
#include <QLocale>
#include <QSysInfo>
#include <QtGlobal>

#include <optional>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace {

bool AppendToTrace(const AppContext &ctx, const QString &text)
{
    if (ctx.DebugFilePath.isEmpty())
        return true;
    QFile file(ctx.DebugFilePath);
    // Opened and closed per entry, so the file is complete if the program dies.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append)
                         && file.write(text.toLocal8Bit()) >= 0 && file.flush();
    if (!written && !ctx.TraceWriteFailed) {
        ctx.TraceWriteFailed = true;
        qWarning("Trace file %s cannot be written: %s", qPrintable(ctx.DebugFilePath),
                 qPrintable(file.errorString()));
    }
    return written;
}

QString PlatformName(int platform)
{
    switch (platform) {
    case 0: return QStringLiteral("Windows 32s ");
    case 1: return QStringLiteral("Windows 95/98 ");
    case 2: return QStringLiteral("Windows NT/2000 ");
    default: return QString();
    }
}

QString ProcessorName(int type)
{
    switch (type) {
    case 386: return QStringLiteral("Intel 386");
    case 486: return QStringLiteral("Intel 486");
    case 586: return QStringLiteral("Intel Pentium");
    case 4000: return QStringLiteral("MIPS R4000");
    case 21064: return QStringLiteral("DEC Alpha 21064");
    default: return QStringLiteral("(unknown)");
    }
}

#ifndef Q_OS_WIN
// The number the text starts with, and the rest after it; none without a digit.
std::optional<std::pair<quint64, QByteArrayView>> LeadingDigits(QByteArrayView text)
{
    qsizetype end = 0;
    quint64 number = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        number = number * 10 + quint64(text[end++] - '0');
    if (end == 0)
        return std::nullopt;
    return std::pair(number, text.sliced(end));
}

// A value of /proc/meminfo or /proc/self/status in bytes ("MemTotal: 123 kB").
quint64 ProcValueBytes(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray content = file.readAll();
    const QByteArray prefix = key + ':';
    for (qsizetype start = 0; start < content.size();) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        const QByteArrayView line = QByteArrayView(content).sliced(start, end - start);
        start = end + 1;
        if (!line.startsWith(prefix))
            continue;
        const auto value = LeadingDigits(line.sliced(prefix.size()).trimmed());
        if (!value || !value->second.trimmed().startsWith("kB"))
            return 0;
        return value->first * 1024;
    }
    return 0;
}

std::optional<OsVersion> KernelVersion()
{
    // "6.1.0-18-amd64": major 6, minor 1, build 0
    const QByteArray version = QSysInfo::kernelVersion().toLatin1();
    const auto major = LeadingDigits(version);
    if (!major || !major->second.startsWith('.'))
        return std::nullopt;
    const auto minor = LeadingDigits(major->second.sliced(1));
    if (!minor)
        return std::nullopt;
    int build = 0;
    if (minor->second.startsWith('.')) {
        if (const auto third = LeadingDigits(minor->second.sliced(1)))
            build = int(third->first);
    }
    return OsVersion{int(major->first), int(minor->first), build, -1};
}

int ProcessorTypeNumber()
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    if (arch == QLatin1String("i386"))
        return 386;
    if (arch == QLatin1String("i486"))
        return 486;
    if (arch == QLatin1String("i586") || arch == QLatin1String("i686"))
        return 586;
    return 0;
}

quint64 UserAddressSpace()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return limit.rlim_cur;
    // The user half of the address space of this build.
    return sizeof(void *) == 8 ? (quint64(1) << 47) : (quint64(3) << 30);
}
#endif

} // namespace

void Trace(const AppContext &ctx, const QString &text)
{
    AppendToTrace(ctx, text + ctx.CrLf);
}

bool ResetTraceFile(const AppContext &ctx)
{
    QFile file(ctx.DebugFilePath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

SystemFacts QuerySystemFacts()
{
    SystemFacts facts;
#ifdef Q_OS_WIN
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma warning(suppress : 4996)
    if (GetVersionExW(&version))
        facts.version = OsVersion{int(version.dwMajorVersion), int(version.dwMinorVersion),
                                  int(version.dwBuildNumber), int(version.dwPlatformId)};
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    facts.processorType = int(system.dwProcessorType);
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof(memory);
    if (GlobalMemoryStatusEx(&memory)) {
        facts.totalPhysical = memory.ullTotalPhys;
        facts.availablePhysical = memory.ullAvailPhys;
        facts.totalVirtual = memory.ullTotalVirtual;
        facts.availableVirtual = memory.ullAvailVirtual;
    }
#else
    facts.version = KernelVersion();
    facts.processorType = ProcessorTypeNumber();
    facts.totalPhysical = ProcValueBytes(QStringLiteral("/proc/meminfo"), QByteArrayLiteral("MemTotal"));
    facts.availablePhysical = ProcValueBytes(QStringLiteral("/proc/meminfo"), QByteArrayLiteral("MemAvailable"));
    facts.totalVirtual = UserAddressSpace();
    const quint64 used = ProcValueBytes(QStringLiteral("/proc/self/status"), QByteArrayLiteral("VmSize"));
    facts.availableVirtual = facts.totalVirtual > used ? facts.totalVirtual - used : 0;
#endif
    return facts;
}

QString FormatKibibytes(quint64 bytes, const QString &groupSeparator)
{
    const quint64 kib = bytes / 1024;
    if (kib == 0)
        return QString();
    QString digits = QString::number(kib);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, groupSeparator);
    return digits;
}

QString SystemInfoText(const SystemFacts &facts, const QString &groupSeparator)
{
    const QString crlf = QStringLiteral("\r\n");
    const OsVersion version = facts.version.value_or(OsVersion{});
    QString info = PlatformName(version.platform) + QString::number(version.major) + QLatin1Char('.')
                   + QString::number(version.minor) + QStringLiteral(" (Build ") + QString::number(version.build)
                   + QLatin1Char(')') + crlf + crlf;
    info += QStringLiteral("CPU: ") + ProcessorName(facts.processorType) + crlf + crlf;
    const auto line = [&](const char *label, quint64 amount) {
        info += QLatin1String(label) + FormatKibibytes(amount, groupSeparator) + QStringLiteral("K") + crlf;
    };
    line("Total Physical Memory: ", facts.totalPhysical);
    line("Available Physical Memory: ", facts.availablePhysical);
    line("Total Virtual Memory: ", facts.totalVirtual);
    line("Available Virtual Memory: ", facts.availableVirtual);
    return info;
}

bool WriteSystemInfo(const AppContext &ctx, const SystemFacts &facts)
{
    if (!facts.version) {
        ctx.messages().show(QStringLiteral("Error Getting Version Information"));
        return false;
    }
    const QString info = SystemInfoText(facts, QLocale().groupSeparator());
    const QString &crlf = ctx.CrLf;
    AppendToTrace(ctx, crlf + QStringLiteral("Systeminformationen:") + crlf + info + crlf + crlf);
    return true;
}
