// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CaptureFile.h"

#include "ListCsv.h"

#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <algorithm>

CaptureFile::CaptureFile(const QString &path)
    : m_file(path)
{
}

bool CaptureFile::open()
{
    // Unbuffered: each record reaches the system at once, and a short write
    // is seen as such.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // A record cut off by an earlier crash is closed, so the first new one
    // does not continue it.
    const qint64 size = m_file.size();
    if (size > 0 && m_file.seek(size - 1)) {
        char last = 0;
        if (m_file.getChar(&last) && last != '\n')
            return writeAll("\r\n");
    }
    return true;
}

bool CaptureFile::append(const QString &listLine)
{
    const qint64 before = m_file.size();
    if (writeAll(CsvRecord(listLine)))
        return true;
    m_file.resize(before);
    return false;
}

bool CaptureFile::writeAll(const QByteArray &bytes)
{
    m_failure.clear();
    // A disk that fills up takes part of the bytes without a word; the next
    // write tells why it takes no more.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            m_failure = m_file.errorString();
            return false;
        }
        done += written;
    }
    return true;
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
    return m_failure.isEmpty() ? m_file.errorString() : m_failure;
}

qint64 LastRecordNumber(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression numbered(QStringLiteral("^([0-9]{1,18});"));
    // Read from the end, a block at a time: a night's capture is long.
    constexpr qint64 Block = 64 * 1024;
    const qint64 size = file.size();
    for (qint64 window = std::min(size, Block);; window = std::min(size, window * 4)) {
        if (!file.seek(size - window))
            return 0;
        const QList<QByteArray> lines = file.read(window).split('\n');
        // The first line of a window may be cut, unless the window starts the file.
        const qsizetype first = window < size ? 1 : 0;
        for (qsizetype i = lines.size() - 1; i >= first; --i) {
            const QRegularExpressionMatch match = numbered.match(QString::fromLatin1(lines.at(i)));
            if (match.hasMatch())
                return match.captured(1).toLongLong();
        }
        if (window == size)
            return 0;
    }
}
