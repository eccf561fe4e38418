// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"

#include "Settings.h"

AppContext::AppContext(Seams seams)
    : OnlineLimits(DefaultOnlineLimits())
    , m_seams(seams)
{
}

const QString &AppContext::Text(int index) const
{
    static const QString empty;
    if (index < 0 || index >= LangTextCount)
        return empty;
    return LangText[static_cast<size_t>(index)];
}

QString ApplicationTitle()
{
    return QStringLiteral("Tavo Connect");
}

QString ApplicationCaption()
{
    return QStringLiteral("%1 Ver. %2.%3    Build: %4")
        .arg(ApplicationTitle())
        .arg(AppVersion::Major)
        .arg(AppVersion::Minor)
        .arg(AppVersion::Revision);
}

QString VersionLabel()
{
    return QStringLiteral("Version %1.%2.%3").arg(AppVersion::Major).arg(AppVersion::Minor).arg(AppVersion::Revision);
}

const QString &AppContext::dataDirectory() const
{
    return DataDirectory.isEmpty() ? ProgramDirectory : DataDirectory;
}
