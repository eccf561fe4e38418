// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "Startup.h"
#include "TestEnvironment.h"
#include "Trace.h"

#include <QDir>
#include <QTest>

Q_DECLARE_METATYPE(StartWindow)

namespace {

SystemFacts SampleFacts()
{
    SystemFacts facts;
    facts.version = OsVersion{6, 1, 0, -1};
    facts.totalPhysical = quint64(8) << 30;
    facts.availablePhysical = quint64(4) << 30;
    facts.totalVirtual = quint64(1) << 47;
    facts.availableVirtual = quint64(1) << 46;
    return facts;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void startWindow_data();
    void startWindow();
    void language_data();
    void language();
    void flags_data();
    void flags();
    void separatorsFromLocale_data();
    void separatorsFromLocale();
    void debugWritesTraceInCurrentDirectory();
    void withoutDebugNoFileIsTouched();
    void failedVersionQueryStopsStart();
};

void TestStartup::startWindow_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<StartWindow>("window");
    QTest::addColumn<bool>("sendKeys");
    QTest::newRow("no switches") << "" << StartWindow::ModeChooser << false;
    QTest::newRow("/OFFLINE") << "/OFFLINE" << StartWindow::Offline << false;
    QTest::newRow("/online, any case") << "/Online" << StartWindow::Online << false;
    QTest::newRow("/offline and /online") << "/online /offline" << StartWindow::Offline << false;
    QTest::newRow("/OFFLINE and /EXTERN") << "/EXTERN /OFFLINE" << StartWindow::Offline << false;
    QTest::newRow("/EXTERN alone") << "/extern" << StartWindow::Online << true;
    QTest::newRow("/ONLINE and /EXTERN") << "/ONLINE /EXTERN" << StartWindow::Online << true;
    QTest::newRow("a longer word holding the switch") << "/OFFLINEMODE" << StartWindow::Offline << false;
    QTest::newRow("other switches only") << "/debug /NOACK /english" << StartWindow::ModeChooser << false;
}

void TestStartup::startWindow()
{
    QFETCH(QString, commandLine);
    QFETCH(StartWindow, window);
    QFETCH(bool, sendKeys);
    const StartChoice choice = ChooseStartWindow(commandLine);
    QCOMPARE(choice.window, window);
    QCOMPARE(choice.sendKeys, sendKeys);
}

void TestStartup::language_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("fromLocale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("locale when no switch") << "/offline" << "german" << "german";
    QTest::newRow("/ENGLISH") << "/english" << "german" << "english";
    QTest::newRow("/DEUTSCH") << "/Deutsch" << "english" << "german";
    QTest::newRow("/SPAIN") << "/SPAIN" << "english" << "spain";
    QTest::newRow("/FRENCH over /ENGLISH") << "/french /english" << "german" << "french";
    QTest::newRow("/SPAIN over /DEUTSCH whatever the order") << "/spain /deutsch" << "english" << "spain";
    QTest::newRow("/FRENCH over /SPAIN") << "/FRENCH /SPAIN /DEUTSCH /ENGLISH" << "english" << "french";
}

void TestStartup::language()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, fromLocale);
    QFETCH(QString, expected);
    QCOMPARE(ChooseLanguage(commandLine, fromLocale), expected);
}

void TestStartup::flags_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("noKdot");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("noAck");
    QTest::newRow("none") << "" << false << false << false;
    QTest::newRow("/NOKDOT") << "/nokdot" << true << false << false;
    QTest::newRow("/CLEAR") << "/Clear" << false << true << false;
    QTest::newRow("/NOACK") << "/NOACK" << false << false << true;
    QTest::newRow("all three") << "  /NOACK /CLEAR /NOKDOT  " << true << true << true;
}

void TestStartup::flags()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, noKdot);
    QFETCH(bool, clear);
    QFETCH(bool, noAck);
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    QVERIFY(PrepareStart(ctx, commandLine, QDir::tempPath(), SampleFacts()));
    QCOMPARE(ctx.NoThousandsSeparator, noKdot);
    QCOMPARE(ctx.ThousandsSeparator, noKdot ? QString() : QStringLiteral(","));
    QCOMPARE(ctx.ClearSettings, clear);
    QCOMPARE(ctx.NoAck, noAck);
    QCOMPARE(ctx.CommandLine, commandLine.trimmed());
    QCOMPARE(ctx.DebugFilePath, QString());
    QVERIFY(!ctx.DebugMode);
    QCOMPARE(ctx.LanguageName, QStringLiteral("english"));
    QVERIFY(!ctx.Text(501).isEmpty());
}

void TestStartup::separatorsFromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousands");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "," << ".";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "." << ",";
    QTest::newRow("Swiss German") << QLocale(QLocale::German, QLocale::Switzerland) << "." << "’";
    QLocale ungrouped(QLocale::German, QLocale::Germany);
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    QTest::newRow("no digit grouping") << ungrouped << "," << "";
    QTest::newRow("C locale") << QLocale::c() << "." << "";
}

void TestStartup::separatorsFromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, decimal);
    QFETCH(QString, thousands);
    QLocale::setDefault(locale);
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    SetSeparatorsFromLocale(ctx);
    QCOMPARE(ctx.DecimalChar, decimal);
    QCOMPARE(ctx.ThousandsSeparator, thousands);
}

void TestStartup::debugWritesTraceInCurrentDirectory()
{
    QTemporaryDir current;
    const QString tracePath = current.filePath(QStringLiteral("debug.txt"));
    QVERIFY(WriteFile(tracePath, "old content of an earlier run\r\n"));
    FakeSeams fakes;
    fakes.clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)));
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = ShippedProgramDirectory();

    QVERIFY(PrepareStart(ctx, QStringLiteral("  /Debug /english  "), current.path(), SampleFacts()));
    QVERIFY(ctx.DebugMode);
    QCOMPARE(ctx.DebugFilePath, tracePath);

    const QStringList lines = QString::fromUtf8(ReadFile(tracePath)).split(QStringLiteral("\r\n"));
    // The long time format may end with the time zone.
    QVERIFY2(lines.value(0).startsWith(QStringLiteral("Start von Tavo Connect Version %1 am Saturday, December 12, 2026 um 9:05:07 AM")
                                            .arg(ProjectVersion())),
             qPrintable(lines.value(0)));
    QCOMPARE(lines.value(1), QString());
    QCOMPARE(lines.value(2), QStringLiteral("Kommandozeilenparameter: /Debug /english"));
    QCOMPARE(lines.value(3), QString());
    QCOMPARE(lines.value(4), QStringLiteral("Systeminformationen:"));
    QCOMPARE(lines.value(5), QStringLiteral("6.1 (Build 0)"));
    QCOMPARE(lines.value(7), QStringLiteral("CPU: (unknown)"));
    QCOMPARE(lines.value(9), QStringLiteral("Total Physical Memory: 8,388,608K"));
    QCOMPARE(lines.value(13), QString());
    QCOMPARE(lines.value(14), QString());
    QCOMPARE(lines.value(15), QStringLiteral("Sprache gesetzt auf: english"));
    QCOMPARE(lines.value(16), QStringLiteral("Sprachmodul: ")
                                  + QDir::toNativeSeparators(QDir(ShippedProgramDirectory()).filePath(QStringLiteral("english.txt"))));
    QCOMPARE(lines.value(17), QString());
    QCOMPARE(lines.value(18), QStringLiteral("Folgende Sprachkonstanten wurden geladen:"));
    QVERIFY(lines.value(19).startsWith(QStringLiteral("0\t")));
    QCOMPARE(lines.mid(lines.size() - 4), (QStringList{QString(), QString(), QString(), QString()}));
    QVERIFY(!lines.contains(QStringLiteral("old content of an earlier run")));

    QCOMPARE(DebugModeMessage(ctx), QStringLiteral("Debugmodus aktiv.\r\nDebuginfos werden in der Datei\r\n")
                                        + QDir::toNativeSeparators(tracePath) + QStringLiteral("\r\n gespeichert."));
}

void TestStartup::withoutDebugNoFileIsTouched()
{
    QTemporaryDir current;
    const QString tracePath = current.filePath(QStringLiteral("debug.txt"));
    QVERIFY(WriteFile(tracePath, "kept\r\n"));
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    QVERIFY(PrepareStart(ctx, QStringLiteral("/offline"), current.path(), SampleFacts()));
    QCOMPARE(ReadFile(tracePath), QByteArray("kept\r\n"));
    QCOMPARE(QDir(current.path()).entryList(QDir::Files), QStringList{QStringLiteral("debug.txt")});
}

void TestStartup::failedVersionQueryStopsStart()
{
    QTemporaryDir current;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    SystemFacts facts = SampleFacts();
    facts.version.reset();
    QVERIFY(!PrepareStart(ctx, QStringLiteral("/debug"), current.path(), facts));
    QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Error Getting Version Information")});
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
