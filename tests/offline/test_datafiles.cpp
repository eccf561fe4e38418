// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "DataFiles.h"
#include "DeviceTable.h"
#include "FakeSeams.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>

Q_DECLARE_METATYPE(MeasValue)

namespace {

constexpr int NoFileNameText = 7;
constexpr int ReplaceFileText = 67;

qint16 RowOf(int devId)
{
    switch (devId) {
    case 0: return 0;
    case 1: return 2;
    case 256: return 3;
    case 2: return 4;
    case 3: return 5;
    default: return -1;
    }
}

MeasValue Record(qint16 flag, const QString &sign, double mm, double inches, double metres)
{
    MeasValue value;
    value.Flag = flag;
    value.Sign = sign;
    value.ValueMM = mm;
    value.ValueIN = inches;
    value.ValueM = metres;
    return value;
}

MeasValue WithNN(MeasValue value, const QString &nn)
{
    value.NN = nn;
    return value;
}

MeasValue WithMark(MeasValue value, qint16 mark)
{
    value.Mark = mark;
    return value;
}

MeasValue WithFeet(MeasValue value, qint16 feet, qint16 inch, qint16 num, qint16 den)
{
    value.Feet = feet;
    value.Inch = inch;
    value.FracNum = num;
    value.FracDen = den;
    return value;
}

struct FileFixture
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    MeasValueArray values;

    explicit FileFixture(int devId, int unitSystem = 0, int decimalMode = 1)
    {
        ctx.LangText[NoFileNameText] = QStringLiteral("No file name");
        ctx.LangText[ReplaceFileText] = QStringLiteral("Replace it?");
        ctx.LangText[830] = QStringLiteral("Save measured values");
        ctx.LangText[835] = QStringLiteral("Data");
        ctx.ProgramDirectory = QStringLiteral("/opt/tavo");
        FillTavoDeviceList(ctx);
        ctx.TAVO_device = RowOf(devId);
        ctx.Unitsystem = qint16(unitSystem);
        ctx.Dezimalpunkt = qint16(decimalMode);
    }

    MeasValue &record(int r) { return values[std::size_t(r)]; }
};

QByteArray CrLfFile(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLocal8Bit() + "\r\n";
    return bytes;
}

QStringList CsvLinesOf(const QStringList &datLines)
{
    QStringList csv;
    for (const QString &line : datLines)
        csv.append(CsvLineOf(line));
    return csv;
}

} // namespace

class TestDataFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void removeKomma_data();
    void removeKomma();
    void csvLineOf_data();
    void csvLineOf();
    void csvTwinName_data();
    void csvTwinName();
    void describedExamples_data();
    void describedExamples();
    void datLines_data();
    void datLines();
    void lineCount_data();
    void lineCount();
    void eluTextFollowsTheDecimalSetting_data();
    void eluTextFollowsTheDecimalSetting();
    void saveWritesBothFilesByteForByte();
    void saveNamesTheTwin_data();
    void saveNamesTheTwin();
    void saveAsksBeforeReplacing_data();
    void saveAsksBeforeReplacing();
    void saveCancelledWritesNothing();
    void saveDialogOpensInDocumentsThenInTheLastFolder();
    void saveWithoutNameShowsText7();
    void saveFailureKeepsTheOldFiles_data();
    void saveFailureKeepsTheOldFiles();
};

void TestDataFiles::init()
{
    QLocale::setDefault(QLocale::c());
}

void TestDataFiles::removeKomma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one comma") << "0001,500" << "0001.500";
    QTest::newRow("every comma, also in texts") << " 12,50 A,B,,C" << " 12.50 A.B..C";
    QTest::newRow("no comma") << "1234.6 mm" << "1234.6 mm";
    QTest::newRow("empty") << "" << "";
}

void TestDataFiles::removeKomma()
{
    QFETCH(QString, text);
    QTEST(RemoveKomma(text), "expected");
}

void TestDataFiles::csvLineOf_data()
{
    QTest::addColumn<QString>("datLine");
    QTest::addColumn<QString>("expected");

    QTest::newRow("runs of blanks become one separator") << " 002  RR     -0012.3 mm" << "002;RR;-0012.3;mm";
    QTest::newRow("outer blanks dropped") << "   001  AA  " << "001;AA";
    QTest::newRow("empty Elu texts end with the fourth number")
        << " 001  AA      0.0010 m 000.00 001.00 002.00 003.00  " << "001;AA;0.0010;m;000.00;001.00;002.00;003.00";
    QTest::newRow("1024 blanks are one") << "a" + QString(1024, QLatin1Char(' ')) + "b" << "a;b";
    QTest::newRow("only the line number") << " 017" << "017";
    QTest::newRow("empty") << "" << "";
}

void TestDataFiles::csvLineOf()
{
    QFETCH(QString, datLine);
    QTEST(CsvLineOf(datLine), "expected");
}

void TestDataFiles::csvTwinName_data()
{
    QTest::addColumn<QString>("datName");
    QTest::addColumn<QString>("expected");

    QTest::newRow(".dat is cut") << "/data/module.dat" << "/data/module.csv";
    QTest::newRow(".DAT in any case") << "/data/module.DaT" << "/data/module.csv";
    QTest::newRow("no extension: appended") << "/data/module" << "/data/module.csv";
    QTest::newRow("another extension is kept") << "/data/module.txt" << "/data/module.txt.csv";
    QTest::newRow(".csv chosen: the twin never replaces it") << "/data/module.csv" << "/data/module.csv.csv";
    QTest::newRow("dot in the folder name") << "/data.dat/module" << "/data.dat/module.csv";
    QTest::newRow("only the last .dat") << "a.dat.dat" << "a.dat.csv";
}

void TestDataFiles::csvTwinName()
{
    QFETCH(QString, datName);
    QTEST(CsvTwinName(datName), "expected");
}

void TestDataFiles::describedExamples_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("decimalMode");
    QTest::addColumn<QString>("decimal");

    QTest::newRow("point locale") << QLocale::c() << 1 << ".";
    QTest::newRow("German locale keeps its comma") << QLocale(QLocale::German, QLocale::Germany) << 1 << ",";
    QTest::newRow("German locale, point chosen") << QLocale(QLocale::German, QLocale::Germany) << 0 << ".";
}

void TestDataFiles::describedExamples()
{
    QFETCH(QLocale, locale);
    QFETCH(int, decimalMode);
    QFETCH(QString, decimal);
    QLocale::setDefault(locale);
    const auto withDecimal = [&decimal](QString text) { return text.replace(QLatin1Char('.'), decimal); };

    FileFixture millimetres(1, 0, decimalMode);
    millimetres.record(1) = Record(1, " ", 1234.56, 48.6, 1.23456);
    millimetres.record(2) = Record(0, "-", -12.3, -0.48, -0.0123);
    const QStringList b = DatFileLines(millimetres.ctx, millimetres.values);
    QCOMPARE(b.at(0), withDecimal(" " "001" "  AA      " "1234.6" " mm"));
    QCOMPARE(CsvLineOf(b.at(0)), withDecimal("001;AA;1234.6;mm"));
    QCOMPARE(b.at(1), withDecimal(" " "002" "  RR     " "-0012.3" " mm"));
    QCOMPARE(CsvLineOf(b.at(1)), withDecimal("002;RR;-0012.3;mm"));

    FileFixture metres(2, 0, decimalMode);
    metres.record(1) = WithNN(Record(1, " ", 1500, 59.06, 1.5), QStringLiteral("NN"));
    const QStringList c = DatFileLines(metres.ctx, metres.values);
    QCOMPARE(c.at(0), withDecimal(" " "001" " " "NN " "A      " "0001.500" " m"));
    QCOMPARE(CsvLineOf(c.at(0)), withDecimal("001;NN;A;0001.500;m"));

    FileFixture inches(0, 1, decimalMode);
    inches.record(0) = WithFeet(Record(1, " ", 317.5, 12.5, 0.3175), 1, 0, 1, 2);
    const QStringList a = DatFileLines(inches.ctx, inches.values);
    QCOMPARE(a.at(0), withDecimal(" " "000" "  AA       " "12.50" " in     " "01" " ft " "00" " " "01" "/" "02" " in"));
    QCOMPARE(CsvLineOf(a.at(0)), withDecimal("000;AA;12.50;in;01;ft;00;01/02;in"));
}

void TestDataFiles::datLines_data()
{
    QTest::addColumn<int>("devId");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("number");
    QTest::addColumn<MeasValue>("record");
    QTest::addColumn<QString>("expected");

    const MeasValue negativeR = Record(0, "-", -5, -0.2, -0.005);
    QTest::newRow("DevID 0 mm, RR with minus sign: six blanks") << 0 << 0 << 7 << negativeR << " 007" "  RR      " "-5.000" " mm";
    QTest::newRow("DevID 0 mm, RR with plus sign: seven blanks") << 0 << 0 << 7 << Record(0, "+", 5, 0.2, 0.005)
                                                                << " 007" "  RR       " "5.000" " mm";
    QTest::newRow("DevID 0 mm, AA always long") << 0 << 0 << 510 << Record(1, "-", -5, -0.2, -0.005)
                                               << " 510" "  AA       " "-5.000" " mm";
    QTest::newRow("DevID 0 in, negative") << 0 << 1 << 3 << WithFeet(negativeR, 0, 0, 3, 16)
                                         << " 003" "  RR      " "-00.20" " in     " "00" " ft " "00" " " "03" "/" "16" " in";
    QTest::newRow("DevID 0 m") << 0 << 2 << 3 << Record(1, " ", 8191, 322.5, 8.191) << " 003" "  AA       " "8.191" " m";
    QTest::newRow("DevID 1 in, negative AA: five blanks") << 1 << 1 << 4 << Record(1, "-", -1000, -39.370079, -1)
                                                         << " 004" "  AA     " "-39.370" " in";
    QTest::newRow("DevID 1 m, RR") << 1 << 2 << 4 << Record(0, "+", 1000, 39.37, 1) << " 004" "  RR      " "1.0000" " m";
    QTest::newRow("DevID 1 mm, larger values get more digits") << 1 << 0 << 4 << Record(0, "+", 12345.6, 486, 12.3456)
                                                              << " 004" "  RR      " "12345.6" " mm";
    QTest::newRow("DevID 1, other unit: only the number") << 1 << 7 << 4 << Record(0, "+", 1, 1, 1) << " 004";
    QTest::newRow("DevID 2, no NN, R negative") << 2 << 1 << 250 << WithNN(Record(0, "-", -1, -0.04, -0.001), "  ")
                                               << " 250" " " "-- " "R     " "-0000.001" " m";
    QTest::newRow("DevID 2 ignores the unit") << 2 << 9 << 5 << WithNN(Record(0, "+", 12, 0.47, 0.012), "nn")
                                             << " 005" " " "-- " "R      " "0000.012" " m";
    QTest::newRow("DevID 3 mm, flag 0: two decimals") << 3 << 0 << 9 << Record(0, "+", 12.34, 0.49, 0.01234)
                                                     << " 009" "  RR      " "012.34" " mm";
    QTest::newRow("DevID 3 mm, flag 1: one decimal") << 3 << 0 << 9 << Record(1, " ", 12.34, 0.49, 0.01234)
                                                    << " 009" "  AA      " "0012.3" " mm";
    QTest::newRow("DevID 3 mm, flag 0 negative") << 3 << 0 << 9 << Record(0, "-", -0.1, -0.004, -0.0001)
                                                << " 009" "  RR     " "-000.10" " mm";
    QTest::newRow("DevID 3 in as DevID 1") << 3 << 1 << 9 << Record(0, "+", 100, 3.937008, 0.1)
                                          << " 009" "  RR      " "03.937" " in";
    QTest::newRow("DevID 3 m as DevID 1") << 3 << 2 << 9 << Record(1, "-", -100, -3.937008, -0.1)
                                         << " 009" "  AA     " "-0.1000" " m";
    QTest::newRow("DevID 3, other unit: only the number") << 3 << -1 << 9 << Record(1, "-", -100, -3.9, -0.1) << " 009";
}

void TestDataFiles::datLines()
{
    QFETCH(int, devId);
    QFETCH(int, unit);
    QFETCH(int, number);
    QFETCH(MeasValue, record);
    QFETCH(QString, expected);

    FileFixture fixture(devId, unit, 0);
    fixture.record(number) = record;

    const QStringList lines = DatFileLines(fixture.ctx, fixture.values);

    QCOMPARE(lines.at(devId == 0 ? number : number - 1), expected);
}

void TestDataFiles::lineCount_data()
{
    QTest::addColumn<int>("devId");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("lastNumber");

    QTest::newRow("DevID 0: 000 to 510") << 0 << 0 << 511 << " 000" << " 510";
    QTest::newRow("DevID 0, other unit: empty file") << 0 << 3 << 0 << "" << "";
    QTest::newRow("DevID 1: 001 to 250") << 1 << 1 << 250 << " 001" << " 250";
    QTest::newRow("DevID 1, other unit: numbers only") << 1 << 3 << 250 << " 001" << " 250";
    QTest::newRow("DevID 2") << 2 << 2 << 250 << " 001" << " 250";
    QTest::newRow("DevID 3") << 3 << 0 << 250 << " 001" << " 250";
    QTest::newRow("DevID 256") << 256 << 0 << 250 << " 001" << " 250";
    QTest::newRow("unknown device: empty file") << 4 << 0 << 0 << "" << "";
}

void TestDataFiles::lineCount()
{
    QFETCH(int, devId);
    QFETCH(int, unit);
    QFETCH(int, count);
    QFETCH(QString, firstNumber);
    QFETCH(QString, lastNumber);

    FileFixture fixture(devId, unit, 1);
    if (devId == 4) {
        fixture.ctx.TavoDeviceList[6].DevID = 4;
        fixture.ctx.TAVO_device = 6;
    }

    const QStringList lines = DatFileLines(fixture.ctx, fixture.values);

    QCOMPARE(lines.size(), count);
    if (count > 0) {
        QVERIFY(lines.first().startsWith(firstNumber));
        QVERIFY(lines.last().startsWith(lastNumber));
    }
    fixture.ctx.TAVO_device = 33;
    QVERIFY(DatFileLines(fixture.ctx, fixture.values).isEmpty());
}

void TestDataFiles::eluTextFollowsTheDecimalSetting_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("decimalMode");
    QTest::addColumn<QString>("expected");

    QTest::newRow("point locale")
        << QLocale::c() << 1 << " 001" "  AK     " "-0.0001" " m" " 012.35 -001.50 000.00 180.00 P,1 A-7";
    QTest::newRow("German locale, comma kept")
        << QLocale(QLocale::German, QLocale::Germany) << 1 << " 001" "  AK     " "-0,0001" " m" " 012,35 -001,50 000,00 180,00 P,1 A-7";
    QTest::newRow("German locale, point: every comma goes, also in ProfilNr")
        << QLocale(QLocale::German, QLocale::Germany) << 0 << " 001" "  AK     " "-0.0001" " m" " 012.35 -001.50 000.00 180.00 P.1 A-7";
    QTest::newRow("Dezimalpunkt 2 keeps the comma")
        << QLocale(QLocale::German, QLocale::Germany) << 2 << " 001" "  AK     " "-0,0001" " m" " 012,35 -001,50 000,00 180,00 P,1 A-7";
}

void TestDataFiles::eluTextFollowsTheDecimalSetting()
{
    QFETCH(QLocale, locale);
    QFETCH(int, decimalMode);
    QFETCH(QString, expected);
    QLocale::setDefault(locale);

    FileFixture fixture(256, 1, decimalMode);
    fixture.ctx.Agg1Schwenk = 12.345;
    fixture.ctx.Agg1Neig = -1.5;
    fixture.ctx.Agg2Schwenk = 0;
    fixture.ctx.Agg2Neig = 179.999;
    fixture.ctx.ProfilNr = QStringLiteral("P,1");
    fixture.ctx.AuftragNr = QStringLiteral("A-7");
    fixture.record(1) = WithMark(Record(0, "-", -0.1, -0.0039, -0.0001), 1);
    fixture.record(2) = Record(0, " ", 0.1, 0.0039, 0.0001);

    const QStringList lines = DatFileLines(fixture.ctx, fixture.values);

    QCOMPARE(lines.at(0), expected);
    // Every line ends with the same Elu text; an unmarked value gets AA.
    const QString elu = expected.mid(expected.indexOf(QLatin1String(" m ")) + 2);
    QVERIFY(lines.at(1).startsWith(QStringLiteral(" 002" "  AA      ")));
    QVERIFY(lines.at(1).endsWith(elu));
    QVERIFY(lines.at(249).endsWith(elu));
}

void TestDataFiles::saveWritesBothFilesByteForByte()
{
    QTemporaryDir dir;
    FileFixture fixture(256, 0, 1);
    fixture.ctx.Agg1Schwenk = 1.25;
    fixture.ctx.ProfilNr = QString();
    fixture.ctx.AuftragNr = QStringLiteral("Prüfung");
    fixture.record(1) = Record(0, " ", 1000, 39.37, 1);
    fixture.record(250) = WithMark(Record(0, "-", -0.5, -0.02, -0.0005), 1);
    const QString datName = dir.filePath(QStringLiteral("module.dat"));
    fixture.fakes.fileDialogs.fileNames.push_back(datName);
    bool saved = false;

    QVERIFY(SaveData(fixture.ctx, fixture.values, saved));

    QVERIFY(saved);
    QVERIFY(fixture.fakes.messages.shown.isEmpty());
    QCOMPARE(fixture.fakes.fileDialogs.saveRequests.size(), 1);
    const SaveDialogRequest &request = fixture.fakes.fileDialogs.saveRequests[0];
    QCOMPARE(request.title, QStringLiteral("Save measured values"));
    QVERIFY(request.initialDirectory != QStringLiteral("/opt/tavo")); // never the program's own folder
    QCOMPARE(request.defaultSuffix, QStringLiteral("dat"));
    QCOMPARE(request.filter, QStringLiteral("Data (*.dat)|*.dat|"));

    QStringList datLines;
    const QString elu = QStringLiteral(" 001.25 000.00 000.00 000.00  Prüfung");
    datLines << QStringLiteral(" 001  AA      1.0000 m") + elu;
    for (int i = 2; i <= 249; ++i)
        datLines << QStringLiteral(" %1  AA      0.0000 m").arg(i, 3, 10, QLatin1Char('0')) + elu;
    datLines << QStringLiteral(" 250  AK     -0.0005 m") + elu;
    QCOMPARE(ReadFile(datName), CrLfFile(datLines));

    const QByteArray csv = ReadFile(dir.filePath(QStringLiteral("module.csv")));
    QVERIFY(csv.startsWith(QStringLiteral("001;AA;1.0000;m;001.25;000.00;000.00;000.00;Prüfung\r\n"
                                          "002;AA;0.0000;m;001.25;000.00;000.00;000.00;Prüfung\r\n").toLocal8Bit()));
    QVERIFY(csv.endsWith(QStringLiteral("\r\n250;AK;-0.0005;m;001.25;000.00;000.00;000.00;Prüfung\r\n").toLocal8Bit()));
    QCOMPARE(csv.count("\r\n"), 250);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
}

void TestDataFiles::saveNamesTheTwin_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("twin");

    QTest::newRow(".dat") << "values.dat" << "values.csv";
    QTest::newRow(".DAT") << "values.DAT" << "values.csv";
    QTest::newRow("no extension") << "values" << "values.csv";
    QTest::newRow(".csv chosen keeps both files") << "values.csv" << "values.csv.csv";
    QTest::newRow("another extension") << "values.txt" << "values.txt.csv";
}

void TestDataFiles::saveNamesTheTwin()
{
    QFETCH(QString, chosen);
    QFETCH(QString, twin);

    QTemporaryDir dir;
    FileFixture fixture(1, 0, 1);
    fixture.record(1) = Record(1, " ", 1234.56, 48.6, 1.23456);
    fixture.fakes.fileDialogs.fileNames.push_back(dir.filePath(chosen));
    bool saved = false;

    QVERIFY(SaveData(fixture.ctx, fixture.values, saved));

    const QStringList datLines = DatFileLines(fixture.ctx, fixture.values);
    QCOMPARE(ReadFile(dir.filePath(chosen)), CrLfFile(datLines));
    QCOMPARE(ReadFile(dir.filePath(twin)), CrLfFile(CsvLinesOf(datLines)));
    QVERIFY(ReadFile(dir.filePath(twin)).startsWith("001;AA;1234.6;mm\r\n002;RR;0000.0;mm\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestDataFiles::saveAsksBeforeReplacing_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("yes replaces") << MsgAnswer::Yes << true;
    QTest::newRow("no keeps the file") << MsgAnswer::No << false;
}

void TestDataFiles::saveAsksBeforeReplacing()
{
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    const QString datName = dir.filePath(QStringLiteral("old.dat"));
    const QString csvName = dir.filePath(QStringLiteral("old.csv"));
    QVERIFY(WriteFile(datName, "old dat\r\n"));
    QVERIFY(WriteFile(csvName, "old;csv\r\n"));
    FileFixture fixture(3, 2, 0);
    fixture.fakes.fileDialogs.fileNames.push_back(datName);
    fixture.fakes.messages.answerNext(answer);
    bool saved = false;

    QCOMPARE(bool(SaveData(fixture.ctx, fixture.values, saved)), replaced);

    QCOMPARE(saved, replaced);
    QCOMPARE(fixture.fakes.messages.shown.size(), 1);
    QCOMPARE(fixture.fakes.messages.shown[0].text, QStringLiteral("Replace it?"));
    // Yes destroys the old file: Enter answers No, with a warning.
    QCOMPARE(fixture.fakes.messages.shown[0].buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(fixture.fakes.messages.shown[0].icon, MsgIcon::Warning);
    if (replaced) {
        QCOMPARE(ReadFile(datName), CrLfFile(DatFileLines(fixture.ctx, fixture.values)));
        QVERIFY(ReadFile(csvName).startsWith("001;RR;0.0000;m\r\n"));
    } else {
        QCOMPARE(ReadFile(datName), QByteArray("old dat\r\n"));
        QCOMPARE(ReadFile(csvName), QByteArray("old;csv\r\n"));
    }
}

void TestDataFiles::saveCancelledWritesNothing()
{
    QTemporaryDir dir;
    FileFixture fixture(1);
    fixture.ctx.ProgramDirectory = dir.path();
    fixture.fakes.fileDialogs.fileNames.push_back(std::nullopt);
    bool saved = false;

    QCOMPARE(SaveData(fixture.ctx, fixture.values, saved).outcome, SaveResult::NotSaved);

    QVERIFY(!saved);
    QVERIFY(fixture.fakes.messages.shown.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestDataFiles::saveDialogOpensInDocumentsThenInTheLastFolder()
{
    QTemporaryDir dir;
    FileFixture fixture(1);
    fixture.ctx.ProgramDirectory = dir.path();
    fixture.fakes.fileDialogs.fileNames = {std::nullopt, dir.filePath(QStringLiteral("sub/a.dat")), std::nullopt};
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    bool saved = false;

    SaveData(fixture.ctx, fixture.values, saved); // cancelled
    QVERIFY(SaveData(fixture.ctx, fixture.values, saved));
    SaveData(fixture.ctx, fixture.values, saved);

    const QList<SaveDialogRequest> &requests = fixture.fakes.fileDialogs.saveRequests;
    QCOMPARE(requests.size(), 3);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir())
        documents = QDir::homePath();
    QCOMPARE(requests[0].initialDirectory, documents);
    QCOMPARE(requests[1].initialDirectory, documents);
    QCOMPARE(requests[2].initialDirectory, dir.filePath(QStringLiteral("sub")));
    for (const SaveDialogRequest &request : requests)
        QCOMPARE(request.title, QStringLiteral("Save measured values"));
}

void TestDataFiles::saveWithoutNameShowsText7()
{
    FileFixture fixture(1);
    fixture.fakes.fileDialogs.fileNames.push_back(QString());
    bool saved = false;

    QVERIFY(!SaveData(fixture.ctx, fixture.values, saved));

    QVERIFY(!saved);
    QCOMPARE(fixture.fakes.messages.texts(), QStringList{QStringLiteral("No file name")});
    QCOMPARE(fixture.fakes.messages.shown[0].buttons, MsgButtons::Ok);
    QCOMPARE(fixture.fakes.messages.shown[0].icon, MsgIcon::None);
}

void TestDataFiles::saveFailureKeepsTheOldFiles_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("folder");

    QTest::newRow("name is a folder") << "target.dat" << "target.dat";
    QTest::newRow("twin name is a folder") << "old.dat" << "old.csv";
    QTest::newRow("folder does not exist") << "missing/new.dat" << "";
}

void TestDataFiles::saveFailureKeepsTheOldFiles()
{
    QFETCH(QString, chosen);
    QFETCH(QString, folder);

    QTemporaryDir dir;
    const QString oldDat = dir.filePath(QStringLiteral("old.dat"));
    const QString targetCsv = dir.filePath(QStringLiteral("target.csv"));
    if (folder != QLatin1String("old.csv"))
        QVERIFY(WriteFile(dir.filePath(QStringLiteral("old.csv")), "old;csv\r\n"));
    QVERIFY(WriteFile(oldDat, "old dat\r\n"));
    QVERIFY(WriteFile(targetCsv, "target;csv\r\n"));
    if (!folder.isEmpty())
        QVERIFY(QDir(dir.path()).mkpath(folder));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    FileFixture fixture(1);
    fixture.record(1) = Record(1, " ", 1, 1, 1);
    fixture.fakes.fileDialogs.fileNames.push_back(dir.filePath(chosen));
    fixture.fakes.messages.answerNext(MsgAnswer::Yes);
    bool saved = false;

    const SaveResult result = SaveData(fixture.ctx, fixture.values, saved);
    QCOMPARE(result.outcome, SaveResult::Failed);
    QVERIFY(!result.reason.isEmpty()); // the system's reason, for the message

    QVERIFY(!saved);
    QCOMPARE(ReadFile(oldDat), QByteArray("old dat\r\n"));
    QCOMPARE(ReadFile(targetCsv), QByteArray("target;csv\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (!folder.isEmpty())
        QVERIFY(QFileInfo(dir.filePath(folder)).isDir());
}

QTEST_GUILESS_MAIN(TestDataFiles)
#include "test_datafiles.moc"
