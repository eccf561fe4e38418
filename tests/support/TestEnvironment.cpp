// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

TemporarySettings::TemporarySettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

QString TemporarySettings::storeFile(const QString &appName) const
{
    return QDir(m_dir.path()).filePath(appName + QLatin1Char('/') + appName + QStringLiteral(".conf"));
}

QString ProjectVersion()
{
    return QStringLiteral(TAVO_PROJECT_VERSION);
}

QString ExpectedCaptionBase()
{
    const QStringList parts = ProjectVersion().split(QLatin1Char('.'));
    return QStringLiteral("Tavo Connect Ver. %1.%2    Build: %3").arg(parts.value(0), parts.value(1), parts.value(2));
}

QString ShippedProgramDirectory()
{
    return QCoreApplication::applicationDirPath();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
