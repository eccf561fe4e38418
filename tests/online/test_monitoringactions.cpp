// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitoringActions.h"
#include "MonitoringLog.h"
#include "SessionFixture.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An online session whose working folder is a fresh temporary folder.
struct ActionFixture : SessionFixture
{
    ActionFixture() { QDir::setCurrent(folder.path()); }
    QString inFolder(const QString &name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
};

} // namespace

class TestMonitoringActions : public QObject
{
    Q_OBJECT

private slots:
    void splitActionLine_data();
    void splitActionLine();
    void actionReachesShell_data();
    void actionReachesShell();
    void logLines();
    void logViewerOnlyForExistingFile_data();
    void logViewerOnlyForExistingFile();
};

void TestMonitoringActions::splitActionLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("parameters");

    QTest::newRow("program / arguments") << "prog / a b" << "prog" << "a b";
    QTest::newRow("no separator, no arguments") << "prog" << "prog" << "";
    QTest::newRow("blanks trimmed") << "  prog   /   a  " << "prog" << "a";
    QTest::newRow("separator at the end") << "prog /" << "prog" << "";
    QTest::newRow("only the first separator") << "prog / a / b" << "prog" << "a / b";
#ifdef Q_OS_WIN
    QTest::newRow("first slash separates") << "C:\\Tools\\alarm.exe/on" << "C:\\Tools\\alarm.exe" << "on";
#else
    QTest::newRow("path with arguments") << "/usr/bin/notify-send / Alarm now" << "/usr/bin/notify-send" << "Alarm now";
    QTest::newRow("path alone") << "/usr/local/bin/alarm" << "/usr/local/bin/alarm" << "";
    QTest::newRow("slash inside arguments") << "prog / -o /tmp/x.log" << "prog" << "-o /tmp/x.log";
    QTest::newRow("slash without blanks is a path") << "scripts/alarm.sh on" << "scripts/alarm.sh on" << "";
    QTest::newRow("separator at the start") << "/ a" << "" << "a";
#endif
}

void TestMonitoringActions::splitActionLine()
{
    QFETCH(QString, line);
    QFETCH(QString, program);
    QFETCH(QString, parameters);

    const ActionCommand command = SplitActionLine(line);
    QCOMPARE(command.program, program);
    QCOMPARE(command.parameters, parameters);
}

void TestMonitoringActions::actionReachesShell_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("fileInFolder"); // created in the working folder first
    QTest::addColumn<QString>("file");         // "@" stands for the working folder
    QTest::addColumn<QString>("parameters");

    QTest::newRow("bare name taken from the working folder") << "prog / a b" << "" << "@/prog" << "a b";
#ifndef Q_OS_WIN
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    QTest::newRow("bare name on the search path") << "sh / -c true" << "" << shell << "-c true";
#endif
    QTest::newRow("working folder before search path") << "sh" << "sh" << "@/sh" << "";
    QTest::newRow("path used as it is") << "/opt/alarm/run / x" << "" << "/opt/alarm/run" << "x";
    QTest::newRow("blank line starts nothing") << "   " << "" << "" << "";
    QTest::newRow("arguments without program start nothing") << "/ a" << "" << "" << "";
}

void TestMonitoringActions::actionReachesShell()
{
    QFETCH(QString, line);
    QFETCH(QString, fileInFolder);
    QFETCH(QString, file);
    QFETCH(QString, parameters);

    ActionFixture f;
    if (!fileInFolder.isEmpty())
        QVERIFY(WriteFile(f.inFolder(fileInFolder), "#!/bin/sh\n"));
    f.session.testAction(line);

    if (file.isEmpty()) {
        QVERIFY(f.fakes.shell.calls.isEmpty());
        return;
    }
    QCOMPARE(f.fakes.shell.calls.size(), 1);
    const ShellCall call = f.fakes.shell.calls.first();
    QCOMPARE(call.file, file.replace(QLatin1Char('@'), f.folder.path()));
    QCOMPARE(call.parameters, parameters);
    QCOMPARE(call.workingDirectory, QStringLiteral("/opt/tavo"));
}

void TestMonitoringActions::logLines()
{
    ActionFixture f;
    MonitoringLog log(f.ctx);
    log.setFileName(QStringLiteral("events.csv"));
    log.WriteMonitoringLog(QStringLiteral("first"));
    f.fakes.clock.advanceSeconds(61);
    log.WriteMonitoringLog(QStringLiteral("Grenze überschritten"));
    QCOMPARE(ReadFile(f.inFolder(QStringLiteral("events.csv"))),
             QStringLiteral("2026-03-08 16:06:09: first\r\n2026-03-08 16:07:10: Grenze überschritten\r\n").toLocal8Bit());
}

void TestMonitoringActions::logViewerOnlyForExistingFile_data()
{
    QTest::addColumn<QString>("logFile");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("opened");

    QTest::newRow("existing file") << "Monitoring.csv" << true << true;
    QTest::newRow("missing file") << "Monitoring.csv" << false << false;
    QTest::newRow("empty name names a folder") << "" << false << false;
}

void TestMonitoringActions::logViewerOnlyForExistingFile()
{
    QFETCH(QString, logFile);
    QFETCH(bool, create);
    QFETCH(bool, opened);

    ActionFixture f;
    MonitoringLog log(f.ctx);
    log.setFileName(logFile);
    if (create)
        log.WriteMonitoringLog(QStringLiteral("x"));
    f.session.showLog(logFile);

    QCOMPARE(f.fakes.shell.calls.size(), opened ? 1 : 0);
    if (opened) {
        QCOMPARE(f.fakes.shell.calls.first().file, f.inFolder(logFile));
        QVERIFY(f.fakes.shell.calls.first().parameters.isEmpty());
        QCOMPARE(f.fakes.shell.calls.first().workingDirectory, QStringLiteral("/opt/tavo"));
    }
}

QTEST_GUILESS_MAIN(TestMonitoringActions)
#include "test_monitoringactions.moc"
