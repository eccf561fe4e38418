// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "DataDirectory.h"
#include "FakeSeams.h"
#include "Language.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace {

const char *const FixtureModule =
    "# Test module\r\n"
    "# 5=a comment that looks like an entry\r\n"
    "0=Tavo Test\r\n"
    "1 =  Two  words  \r\n"
    "2=First #13 Second\r\n"
    "3=a=b=c\r\n"
    "4 no equals sign\r\n"
    "=no index\r\n"
    "abc=not a number\r\n"
    "1001=beyond the table\r\n"
    "-1=negative\r\n"
    "12x=trailing letters\r\n"
    "6=first\r\n"
    "6=replaced\r\n"
    "1000=last entry\r\n"
    "50=Line#13#13after two breaks\r\n";

// The indices every module has to give a text for.
QList<int> RequiredIndices()
{
    QList<int> indices;
    const auto range = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            indices.append(i);
    };
    range(0, 18);
    range(20, 60);
    range(62, 75);
    range(77, 81);
    indices << 400;
    range(500, 502);
    range(504, 508);
    indices << 601 << 602;
    range(607, 618);
    range(620, 642);
    range(644, 668);
    indices << 673;
    range(676, 682);
    range(700, 704);
    indices << 720;
    return indices;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void languageFromLocale_data();
    void languageFromLocale();
    void entryRules();
    void traceListsEntriesInFileOrder();
    void fallsBackToEnglish();
    void emptyNameMeansEnglish();
    void noModuleAtAll();
    void moduleWithoutAnyText_data();
    void moduleWithoutAnyText();
    void windows1252Module();
    void dataDirectoryPrefersTheInstalledShareFolder_data();
    void dataDirectoryPrefersTheInstalledShareFolder();
    void shippedModulesAreComplete_data();
    void shippedModulesAreComplete();
};

void TestLanguage::languageFromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<QString>("language");
    QTest::newRow("German (Germany)") << QLocale(QLocale::German, QLocale::Germany) << "0407" << "german";
    QTest::newRow("German (Austria)") << QLocale(QLocale::German, QLocale::Austria) << "0c07" << "german";
    QTest::newRow("French (France)") << QLocale(QLocale::French, QLocale::France) << "040c" << "french";
    QTest::newRow("French (Canada)") << QLocale(QLocale::French, QLocale::Canada) << "0c0c" << "french";
    QTest::newRow("Spanish (Spain)") << QLocale(QLocale::Spanish, QLocale::Spain) << "0c0a" << "spain";
    QTest::newRow("Spanish (Mexico)") << QLocale(QLocale::Spanish, QLocale::Mexico) << "080a" << "spain";
    QTest::newRow("Portuguese (Portugal)") << QLocale(QLocale::Portuguese, QLocale::Portugal) << "0816" << "spain";
    QTest::newRow("Portuguese (Brazil)") << QLocale(QLocale::Portuguese, QLocale::Brazil) << "0416" << "spain";
    QTest::newRow("English (United States)") << QLocale(QLocale::English, QLocale::UnitedStates) << "0409" << "english";
    QTest::newRow("Italian") << QLocale(QLocale::Italian, QLocale::Italy) << "0410" << "english";
    QTest::newRow("C locale") << QLocale::c() << "0409" << "english";
}

void TestLanguage::languageFromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, languageId);
    QFETCH(QString, language);
    QLocale::setDefault(locale);
    QCOMPARE(GetLocaleString(LocaleInfo::LanguageId), languageId);
    QCOMPARE(LanguageFromLocale(), language);
}

void TestLanguage::entryRules()
{
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("english.txt")), FixtureModule));
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = dir.path();
    QString name = QStringLiteral("english");
    LoadLanguage(ctx, name);

    QCOMPARE(ctx.Text(0), QStringLiteral("Tavo Test"));
    QCOMPARE(ctx.Text(1), QStringLiteral("Two  words"));           // only the ends are trimmed
    QCOMPARE(ctx.Text(2), QStringLiteral("First \r Second"));      // #13 is a line break
    QCOMPARE(ctx.Text(3), QStringLiteral("a=b=c"));                // the first "=" separates
    QCOMPARE(ctx.Text(4), QString());                              // no "=": ignored
    QCOMPARE(ctx.Text(5), QString());                              // comment
    QCOMPARE(ctx.Text(6), QStringLiteral("replaced"));             // a later line wins
    QCOMPARE(ctx.Text(12), QString());                             // "12x" is no index
    QCOMPARE(ctx.Text(1000), QStringLiteral("last entry"));
    QCOMPARE(ctx.Text(50), QStringLiteral("Line\r\rafter two breaks"));
    QVERIFY(fakes.messages.shown.isEmpty());
}

void TestLanguage::traceListsEntriesInFileOrder()
{
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("english.txt")), FixtureModule));
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = dir.path();
    ctx.DebugFilePath = dir.filePath(QStringLiteral("debug.txt"));
    QString name = QStringLiteral("english");
    LoadLanguage(ctx, name);

    const QString trace = QString::fromUtf8(ReadFile(ctx.DebugFilePath));
    const QString expectedStart = QStringLiteral("Sprachmodul: ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("english.txt")))
                                  + QStringLiteral("\r\n\r\nFolgende Sprachkonstanten wurden geladen:\r\n"
                                                 "0\tTavo Test\r\n1\tTwo  words\r\n2\tFirst \r Second\r\n3\ta=b=c\r\n");
    QVERIFY2(trace.startsWith(expectedStart), qPrintable(trace));
    QVERIFY(trace.indexOf(QStringLiteral("6\tfirst\r\n")) < trace.indexOf(QStringLiteral("6\treplaced\r\n")));
    QVERIFY(trace.endsWith(QStringLiteral("50\tLine\r\rafter two breaks\r\n\r\n\r\n\r\n")));
    // Each rejected index line leaves a line that names it.
    for (const char *bad : {"''", "'abc'", "'1001'", "'-1'", "'12x'"})
        QVERIFY2(trace.contains(QLatin1String(bad)), bad);
}

void TestLanguage::fallsBackToEnglish()
{
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("english.txt")), "0=english text\r\n"));
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = dir.path();
    QString name = QStringLiteral("german");
    LoadLanguage(ctx, name);
    QCOMPARE(ctx.Text(0), QStringLiteral("english text"));
    QCOMPARE(name, QStringLiteral("german")); // the fallback keeps the chosen name
    QVERIFY(fakes.messages.shown.isEmpty());
}

void TestLanguage::emptyNameMeansEnglish()
{
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("english.txt")), "0=english text\r\n"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("german.txt")), "0=deutscher Text\r\n"));
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = dir.path();
    QString name = QStringLiteral("   ");
    LoadLanguage(ctx, name);
    QCOMPARE(name, QStringLiteral("english"));
    QCOMPARE(ctx.Text(0), QStringLiteral("english text"));
}

void TestLanguage::noModuleAtAll()
{
    QTemporaryDir dir;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = dir.path();
    ctx.LangText[7] = QStringLiteral("kept");
    QString name = QStringLiteral("french");
    LoadLanguage(ctx, name);
    QCOMPARE(fakes.messages.shown.size(), 1);
    QCOMPARE(fakes.messages.shown[0].text, QStringLiteral("No valid language module found!"));
    QCOMPARE(fakes.messages.shown[0].icon, MsgIcon::Critical);
    QCOMPARE(fakes.messages.shown[0].buttons, MsgButtons::Ok);
    QCOMPARE(ctx.Text(7), QStringLiteral("kept"));
}

void TestLanguage::moduleWithoutAnyText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("binary garbage") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe=\x80\x81", 16);
    QTest::newRow("a value file") << QByteArray("Nr;Wert;Einheit\r\n1;12,5;mm\r\n2;13,0;mm\r\n");
    QTest::newRow("only comments and bad indices") << QByteArray("# 1=comment\r\nabc=x\r\n1001=beyond\r\n");
}

void TestLanguage::moduleWithoutAnyText()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("german.txt")), content));
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = dir.path();
    QString name = QStringLiteral("german");
    LoadLanguage(ctx, name);
    QCOMPARE(fakes.messages.shown.size(), 1);
    QCOMPARE(fakes.messages.shown[0].text, QStringLiteral("No valid language module found!"));
    QCOMPARE(fakes.messages.shown[0].icon, MsgIcon::Critical);
}

void TestLanguage::windows1252Module()
{
    QTemporaryDir dir;
    // "Batterie prüfen", "Maßeinheiten" and a euro sign, as an older editor saves them.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("german.txt")),
                      "11=Batterie pr\xfc" "fen\r\n22=Ma\xdf" "einheiten\r\n23=\x80 5\r\n"));
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = dir.path();
    QString name = QStringLiteral("german");
    LoadLanguage(ctx, name);
    QCOMPARE(ctx.Text(11), QStringLiteral("Batterie prüfen"));
    QCOMPARE(ctx.Text(22), QStringLiteral("Maßeinheiten"));
    QCOMPARE(ctx.Text(23), QStringLiteral("€ 5"));
}

void TestLanguage::dataDirectoryPrefersTheInstalledShareFolder_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<QString>("expected");
    QTest::newRow("installed") << true << false << "share/tavo-connect";
    QTest::newRow("build tree") << false << true << "bin";
    QTest::newRow("both: the installed one") << true << true << "share/tavo-connect";
    QTest::newRow("none: the program's folder") << false << false << "bin";
}

// Modules are looked up in ../share/tavo-connect and then beside the program,
// and the language loaded is the one from the folder found.
void TestLanguage::dataDirectoryPrefersTheInstalledShareFolder()
{
    QFETCH(bool, installed);
    QFETCH(bool, beside);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    QVERIFY(root.mkpath(QStringLiteral("share/tavo-connect")));
    if (installed)
        QVERIFY(WriteFile(root.filePath(QStringLiteral("share/tavo-connect/english.txt")), "0=installed\r\n"));
    if (beside)
        QVERIFY(WriteFile(root.filePath(QStringLiteral("bin/english.txt")), "0=beside\r\n"));

    const QString found = FindDataDirectory(root.filePath(QStringLiteral("bin")));
    QCOMPARE(found, root.filePath(expected));

    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = root.filePath(QStringLiteral("bin"));
    ctx.DataDirectory = found;
    QString name = QStringLiteral("english");
    LoadLanguage(ctx, name);
    QCOMPARE(ctx.Text(0), installed ? QStringLiteral("installed") : beside ? QStringLiteral("beside") : QString());
    QCOMPARE(fakes.messages.shown.size(), installed || beside ? 0 : 1);
}

void TestLanguage::shippedModulesAreComplete_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"english", "german", "spain", "french"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

void TestLanguage::shippedModulesAreComplete()
{
    QFETCH(QString, language);
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    QVERIFY(QFile::exists(QDir(ctx.ProgramDirectory).filePath(language + QStringLiteral(".txt"))));
    QTemporaryDir traceDir;
    ctx.DebugFilePath = traceDir.filePath(QStringLiteral("debug.txt"));
    QString name = language;
    LoadLanguage(ctx, name);

    for (int index : RequiredIndices())
        QVERIFY2(!ctx.Text(index).isEmpty(), qPrintable(QStringLiteral("%1.txt has no text %2").arg(language).arg(index)));
    // No line of a shipped module is rejected.
    QVERIFY(!QString::fromUtf8(ReadFile(ctx.DebugFilePath)).contains(QStringLiteral("übersprungen")));
    // The help document it names ships beside the program.
    QVERIFY2(QFile::exists(QDir(ctx.ProgramDirectory).filePath(ctx.Text(77))), qPrintable(ctx.Text(77)));
    // The device names are model names, the same in every language.
    FakeSeams englishFakes;
    AppContext english(englishFakes.seams());
    english.ProgramDirectory = ctx.ProgramDirectory;
    QString englishName = QStringLiteral("english");
    LoadLanguage(english, englishName);
    for (int index : {0, 1, 2, 3, 4, 5, 700, 701, 702, 703, 704, 720})
        QCOMPARE(ctx.Text(index), english.Text(index));
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "test_language.moc"
