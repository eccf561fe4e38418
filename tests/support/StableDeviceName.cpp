// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StableDeviceName.h"

#include <QFile>

StableDeviceName::StableDeviceName() : m_path(m_dir.filePath(QStringLiteral("usb-Tavo_Adapter_0001-if00-port0"))) {}

bool StableDeviceName::pointTo(const QString &device)
{
    QFile::remove(m_path);
    return QFile::link(device, m_path);
}

void StableDeviceName::remove()
{
    QFile::remove(m_path);
}
