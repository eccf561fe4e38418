// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CaptureFile.h"
#include "MeasurementLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Files may grow only to a given size while it lives, as a full disk allows
// no more: the write that reaches the end is cut short, the next one refused.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

QString Line(int number)
{
    return ListLine(number, QStringLiteral("+0012.34 mm"), QStringLiteral("2026-03-08 16:06:09"));
}

} // namespace

class TestCaptureFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lastRecordNumber_data();
    void lastRecordNumber();
    void lastRecordNumberOfALongFile();
    void fullDiskKeepsWholeRecordsAndSaysWhy();
};

void TestCaptureFile::lastRecordNumber_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("number");
    QTest::newRow("empty file") << QByteArray() << qint64(0);
    QTest::newRow("records") << QByteArray("00001;+0001.25;mm;2026-01-01;10:00:00\r\n00002;+0001.25;mm;2026-01-01;10:00:01\r\n")
                             << qint64(2);
    QTest::newRow("last record cut after its number")
        << QByteArray("00001;+0001.25;mm;2026-01-01;10:00:00\r\n00002;+00") << qint64(2);
    QTest::newRow("last record cut inside its number")
        << QByteArray("00001;+0001.25;mm;2026-01-01;10:00:00\r\n0000") << qint64(1);
    QTest::newRow("lines without a number after the records")
        << QByteArray("00007;+0001.25;mm;2026-01-01;10:00:00\r\n\r\ngarbage\xff;\r\n") << qint64(7);
    QTest::newRow("past 99 999") << QByteArray("123456;+0001.25;mm;2026-01-01;10:00:00\r\n") << qint64(123456);
    QTest::newRow("no numbered record") << QByteArray("Pos.;Value\r\n;;\r\n") << qint64(0);
    QTest::newRow("a number without its field end") << QByteArray("00012") << qint64(0);
    QTest::newRow("binary") << QByteArray("\0\1\2\3;\n\xfe", 7) << qint64(0);
}

void TestCaptureFile::lastRecordNumber()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, number);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("capture.csv"));
    QVERIFY(WriteFile(path, content));
    QCOMPARE(LastRecordNumber(path), number);
    QCOMPARE(LastRecordNumber(folder.filePath(QStringLiteral("missing.csv"))), qint64(0));
}

// The last numbered record lies far before the end: it is still found.
void TestCaptureFile::lastRecordNumberOfALongFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("capture.csv"));
    QByteArray content;
    for (int number = 1; number <= 30000; ++number)
        content += QStringLiteral("%1;+0001.25;mm;2026-01-01;10:00:00\r\n").arg(number, 5, 10, QLatin1Char('0')).toLatin1();
    content += QByteArray(300 * 1024, 'x');
    QVERIFY(WriteFile(path, content));
    QCOMPARE(LastRecordNumber(path), qint64(30000));
}

// A disk that fills up: the record that no longer fits is taken back, the
// file keeps whole records, and the reason is the system's.
void TestCaptureFile::fullDiskKeepsWholeRecordsAndSaysWhy()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("capture.csv"));
    QByteArray before = "00001;+0012.34;mm;2026-03-08;16:06:09\r\n";
    QVERIFY(WriteFile(path, before));
    CaptureFile file(path);
    QVERIFY(file.open());
    int written = 0;
    QString reason;
    {
        const FileSizeLimit limit(rlim_t(before.size() + 100));
        for (int number = 2; number < 20; ++number) {
            if (!file.append(Line(number))) {
                reason = file.errorString();
                break;
            }
            ++written;
        }
    }
    QCOMPARE(written, 2);
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
    const QByteArray content = ReadAll(path);
    QVERIFY2(content.endsWith("\r\n"), content.constData());
    QCOMPARE(content.count('\n'), 3);
    // Once there is room again, the capture goes on with whole records.
    QVERIFY(file.append(Line(4)));
    QVERIFY(ReadAll(path).endsWith("\r\n"));
    QCOMPARE(LastRecordNumber(path), qint64(4));
}

QTEST_GUILESS_MAIN(TestCaptureFile)
#include "test_capturefile.moc"
