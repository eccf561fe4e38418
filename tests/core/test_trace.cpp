// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "TestEnvironment.h"
#include "Trace.h"

#include <QDir>
#include <QTest>

namespace {

SystemFacts SampleFacts()
{
    SystemFacts facts;
    facts.version = OsVersion{6, 1, 0, -1};
    facts.processorType = 0;
    facts.totalPhysical = quint64(16) * 1024 * 1024 * 1024;
    facts.availablePhysical = quint64(1234567) * 1024 + 1023;
    facts.totalVirtual = quint64(1) << 47;
    facts.availableVirtual = 1000; // below one kibibyte
    return facts;
}

} // namespace

class TestTrace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void traceOffTouchesNothing();
    void entriesAreLinesWithCrLf();
    void unwritableTraceFileIsHarmless();
    void formatKibibytes_data();
    void formatKibibytes();
    void systemInfoText_data();
    void systemInfoText();
    void writeSystemInfoLayout();
    void failedVersionQueryEndsStart();
    void realFactsOfThisMachine();
};

void TestTrace::traceOffTouchesNothing()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    Trace(ctx, QStringLiteral("nothing"));
    QDir::setCurrent(previous);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestTrace::entriesAreLinesWithCrLf()
{
    QTemporaryDir dir;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.DebugFilePath = dir.filePath(QStringLiteral("debug.txt"));
    Trace(ctx, QStringLiteral("first"));
    Trace(ctx, QString());
    Trace(ctx, ctx.CrLf + QStringLiteral("Kommandozeilenparameter: /debug"));
    Trace(ctx, QStringLiteral("Umlaut ü"));
    QCOMPARE(ReadFile(ctx.DebugFilePath),
             QByteArray("first\r\n\r\n\r\nKommandozeilenparameter: /debug\r\nUmlaut \xc3\xbc\r\n"));
}

void TestTrace::unwritableTraceFileIsHarmless()
{
    QTemporaryDir dir;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.DebugFilePath = dir.filePath(QStringLiteral("missing/folder/debug.txt"));
    Trace(ctx, QStringLiteral("lost"));
    Trace(ctx, QStringLiteral("lost again"));
    QVERIFY(ctx.TraceWriteFailed);
    QVERIFY(fakes.messages.shown.isEmpty());
    QVERIFY(!ResetTraceFile(ctx));
}

void TestTrace::formatKibibytes_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << quint64(0) << "," << "";
    QTest::newRow("below one kibibyte") << quint64(1023) << "," << "";
    QTest::newRow("one kibibyte") << quint64(1024) << "," << "1";
    QTest::newRow("remainder dropped") << quint64(2047) << "," << "1";
    QTest::newRow("three digits") << quint64(999) * 1024 << "," << "999";
    QTest::newRow("groups with comma") << quint64(1234567) * 1024 << "," << "1,234,567";
    QTest::newRow("groups with point") << quint64(1234567) * 1024 << "." << "1.234.567";
    QTest::newRow("more than nine digits") << (quint64(1) << 47) << "," << "137,438,953,472";
}

void TestTrace::formatKibibytes()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(FormatKibibytes(bytes, separator), expected);
}

void TestTrace::systemInfoText_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<int>("processor");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("cpuLine");
    QTest::newRow("no platform name, unknown processor") << -1 << 0 << "6.1 (Build 0)" << "CPU: (unknown)";
    QTest::newRow("Win32s, 386") << 0 << 386 << "Windows 32s 6.1 (Build 0)" << "CPU: Intel 386";
    QTest::newRow("9x, 486") << 1 << 486 << "Windows 95/98 6.1 (Build 0)" << "CPU: Intel 486";
    QTest::newRow("NT, Pentium") << 2 << 586 << "Windows NT/2000 6.1 (Build 0)" << "CPU: Intel Pentium";
    QTest::newRow("MIPS") << 2 << 4000 << "Windows NT/2000 6.1 (Build 0)" << "CPU: MIPS R4000";
    QTest::newRow("Alpha") << 2 << 21064 << "Windows NT/2000 6.1 (Build 0)" << "CPU: DEC Alpha 21064";
    QTest::newRow("x86-64") << 3 << 8664 << "6.1 (Build 0)" << "CPU: (unknown)";
}

void TestTrace::systemInfoText()
{
    QFETCH(int, platform);
    QFETCH(int, processor);
    QFETCH(QString, firstLine);
    QFETCH(QString, cpuLine);
    SystemFacts facts = SampleFacts();
    facts.version->platform = platform;
    facts.processorType = processor;
    QCOMPARE(SystemInfoText(facts, QStringLiteral(",")),
             firstLine + "\r\n\r\n" + cpuLine + "\r\n\r\n"
                 "Total Physical Memory: 16,777,216K\r\n"
                 "Available Physical Memory: 1,234,567K\r\n"
                 "Total Virtual Memory: 137,438,953,472K\r\n"
                 "Available Virtual Memory: K\r\n");
}

void TestTrace::writeSystemInfoLayout()
{
    QTemporaryDir dir;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.DebugFilePath = dir.filePath(QStringLiteral("debug.txt"));
    QVERIFY(WriteSystemInfo(ctx, SampleFacts()));
    const QStringList lines = QString::fromUtf8(ReadFile(ctx.DebugFilePath)).split(QStringLiteral("\r\n"));
    const QStringList expected = {"", "Systeminformationen:", "6.1 (Build 0)", "", "CPU: (unknown)", "",
                                  "Total Physical Memory: 16,777,216K", "Available Physical Memory: 1,234,567K",
                                  "Total Virtual Memory: 137,438,953,472K", "Available Virtual Memory: K", "", "", ""};
    QCOMPARE(lines, expected);
}

void TestTrace::failedVersionQueryEndsStart()
{
    QTemporaryDir dir;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.DebugFilePath = dir.filePath(QStringLiteral("debug.txt"));
    SystemFacts facts = SampleFacts();
    facts.version.reset();
    QVERIFY(!WriteSystemInfo(ctx, facts));
    QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Error Getting Version Information")});
    QCOMPARE(fakes.messages.shown[0].buttons, MsgButtons::Ok);
    QVERIFY(ReadFile(ctx.DebugFilePath).isEmpty());
}

void TestTrace::realFactsOfThisMachine()
{
    const SystemFacts facts = QuerySystemFacts();
    QVERIFY(facts.version.has_value());
    QVERIFY(facts.totalPhysical > 0);
    QVERIFY(facts.availablePhysical <= facts.totalPhysical);
    QVERIFY(facts.availableVirtual <= facts.totalVirtual);
}

QTEST_GUILESS_MAIN(TestTrace)
#include "test_trace.moc"
