// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QString>

// The CSV file of a capture: each list line is appended as its record the
// moment it arrives and handed to the system at once, so an ended program
// loses nothing and a crash at most the record being written. An existing
// file is continued, never replaced.
class CaptureFile final
{
public:
    explicit CaptureFile(const QString &path);

    // False with the system's reason in errorString().
    bool open();
    // A record that does not fit (a full disk) is taken back whole, so the
    // file keeps complete records; errorString() gives the system's reason.
    bool append(const QString &listLine);
    // Onto the disk, once per polling step rather than per record.
    void sync();
    QString errorString() const;
    QString fileName() const { return m_file.fileName(); }

private:
    bool writeAll(const QByteArray &bytes);

    QFile m_file;
    QString m_failure;
};

// The number of the last record of a capture file (the digits before its
// first ";"), so that a capture into it goes on from there; 0 for a file
// that is missing, unreadable or holds no numbered record.
qint64 LastRecordNumber(const QString &path);
