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
