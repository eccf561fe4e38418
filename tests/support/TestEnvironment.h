// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QTemporaryDir>

// A private settings store for one test: QSettings of this process read and
// write under a temporary folder.
class TemporarySettings
{
public:
    TemporarySettings();
    QString path() const { return m_dir.path(); }
    // The store file of an application name, as the program uses it.
    QString storeFile(const QString &appName) const;

private:
    QTemporaryDir m_dir;
};

// The project version of the build ("2.6.0"), as CMake names it.
QString ProjectVersion();
// The caption base of the windows for that version: "Tavo Connect Ver. 2.6    Build: 0".
QString ExpectedCaptionBase();

// The folder of the test executable, where the build puts the language modules.
QString ShippedProgramDirectory();

// Writes text to a file as raw bytes; true on success.
bool WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);
