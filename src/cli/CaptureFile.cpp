// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CaptureFile.h"

#include "ListCsv.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

CaptureFile::CaptureFile(const QString &path)
    : m_file(path)
{
}

bool CaptureFile::open()
{
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    // A record cut off by an earlier crash is closed, so the first new one
    // does not continue it.
    const qint64 size = m_file.size();
    if (size > 0 && m_file.seek(size - 1)) {
        char last = 0;
        if (m_file.getChar(&last) && last != '\n')
            return m_file.write("\r\n") == 2 && m_file.flush();
    }
    return true;
}

bool CaptureFile::append(const QString &listLine)
{
    const QByteArray record = CsvRecord(listLine);
    return m_file.write(record) == record.size() && m_file.flush();
}

void CaptureFile::sync()
{
#ifdef Q_OS_UNIX
    if (m_file.isOpen())
        ::fdatasync(m_file.handle());
#endif
}

QString CaptureFile::errorString() const
{
    return m_file.errorString();
}
