// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasuredValues.h"
#include "MeasurementLine.h"
#include "OnlineTolerance.h"
#include "StatisticsFeed.h"
#include "StatisticsLines.h"
#include "TestEnvironment.h"
#include "ValueListStatistics.h"

#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

namespace {

QList<double> Numbers(const std::vector<ValueNumber> &values)
{
    QList<double> numbers;
    for (const ValueNumber &value : values)
        numbers.append(value.value);
    return numbers;
}

QList<int> Decimals(const std::vector<ValueNumber> &values)
{
    QList<int> decimals;
    for (const ValueNumber &value : values)
        decimals.append(value.decimals);
    return decimals;
}

} // namespace

class TestMeasuredValues : public QObject
{
    Q_OBJECT

private slots:
    void moduleListValues_data();
    void moduleListValues();
    void valueFiles_data();
    void valueFiles();
    void fileThatCannotBeOpened();
    void valueListFollowsTheList();
    void onlineLinesKeepTheirRows();
    void onlineToleranceStartsFromTheMonitoringLimits_data();
    void onlineToleranceStartsFromTheMonitoringLimits();
};

// The measured records of the offline list: record 0 (identification) and
// the empty memory after the last value that is not 0 are no values.
void TestMeasuredValues::moduleListValues_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("Dezimalpunkt");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<int>>("decimals");
    QTest::addColumn<int>("lastRecord");

    QTest::newRow("DevID 1, comma, empty memory after record 3")
        << QStringList{"001  +      12,3 mm", "002  -       4,0 mm", "003  +       0,7 mm", "004  +       0,0 mm",
                       "005  +       0,0 mm"}
        << 1 << QList<double>{12.3, -4.0, 0.7} << QList<int>{1, 1, 1} << 3;
    QTest::newRow("DevID 0: record 0 is the identification")
        << QStringList{"000  +       513 mm", "001  +      1204 mm", "002  +      1187 mm", "003  +         0 mm"}
        << 1 << QList<double>{1204, 1187} << QList<int>{0, 0} << 2;
    // A 0 without decimals shows as blanks: still a value of the list.
    QTest::newRow("DevID 0: a zero shown as blanks")
        << QStringList{"000                mm", "001              1 mm", "002                mm", "003  +         7 mm",
                       "004                mm"}
        << 0 << QList<double>{1, 0, 7} << QList<int>{0, 0, 0} << 3;
    QTest::newRow("a zero between values is a value")
        << QStringList{"001  +    1.250 m", "002  +    0.000 m", "003  -    0.250 m", "004  +    0.000 m"}
        << 0 << QList<double>{1.25, 0.0, -0.25} << QList<int>{3, 3, 3} << 3;
    QTest::newRow("corrected values and NN markers")
        << QStringList{"001  +       5,0 mm    korr. Wert", "002  +      12,000 m              NN"} << 1
        << QList<double>{5.0, 12.0} << QList<int>{1, 3} << 2;
    QTest::newRow("nothing measured") << QStringList{"001  +       0,0 mm", "002  +       0,0 mm"} << 1
                                      << QList<double>{} << QList<int>{} << 0;
    QTest::newRow("damaged lines") << QStringList{"", "ab", "001  +  ??? mm", "002  +       3,5 mm"} << 1
                                   << QList<double>{3.5} << QList<int>{1} << 2;
}

void TestMeasuredValues::moduleListValues()
{
    QFETCH(QStringList, lines);
    QFETCH(int, Dezimalpunkt);
    QFETCH(QList<double>, values);
    QFETCH(QList<int>, decimals);
    QFETCH(int, lastRecord);
    int last = -1;
    const std::vector<ValueNumber> read = ModuleListValues(lines, ValueTextNumber::ForValueList(Dezimalpunkt), &last);
    QCOMPARE(Numbers(read), values);
    QCOMPARE(Decimals(read), decimals);
    QCOMPARE(last, lastRecord);
}

// Saved files as the program writes them: the online list's CSV and a
// capture's (each protocol's value texts), the .dat file and its .csv twin.
void TestMeasuredValues::valueFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<int>>("decimals");
    QTest::addColumn<qint64>("skipped");
    QTest::addColumn<QStringList>("units");

    const int online = int(ValueFile::Kind::OnlineList);
    const int module = int(ValueFile::Kind::ModuleValues);
    const int read = int(ValueFile::Outcome::Read);

    QTest::newRow("capture, protocol 1")
        << QByteArray("00001;+12.34;mm;2026-03-08;09:10:11\r\n00002;-0.50;mm;2026-03-08;09:10:12\r\n"
                      "00003;12,4;mm;2026-03-08;09:10:13\r\n")
        << online << read << QList<double>{12.34, -0.5, 12.4} << QList<int>{2, 2, 1} << qint64(0) << QStringList{"mm"};
    // The settings of the test: "," for the decimal point, "." between groups.
    QTest::newRow("online list, protocol 3")
        << QByteArray("00001;A+;1.234,5;mm;2026-03-08;09:10:11\r\n00002;A-;3,2;mm;2026-03-08;09:10:12\r\n"
                      "00003;B+;13;mm;2026-03-08;09:10:13\r\n")
        << online << read << QList<double>{1234.5, -3.2, 13} << QList<int>{1, 1, 0} << qint64(0) << QStringList{"mm"};
    QTest::newRow("online list, protocol 2 series")
        << QByteArray("00001;+012.3;mm;2026-03-08;09:10:11\r\n00002;-000.5;mm;2026-03-08;09:10:12\r\n")
        << online << read << QList<double>{12.3, -0.5} << QList<int>{1, 1} << qint64(0) << QStringList{"mm"};
    QTest::newRow("lines without a number and damaged lines are skipped")
        << QByteArray("00001;+1.5;in;2026-03-08;09:10:11\r\nFW 2.1\r\n00002;---;2026-03-08;09:10:12\r\n"
                      "00003;+1.7;in;2026-03-08\r\n00004;+1.9;in;2026-03-08;09:10:14\r\n")
        << online << read << QList<double>{1.5, 1.9} << QList<int>{1, 1} << qint64(3) << QStringList{"in"};
    QTest::newRow("an earlier capture cut off in a record")
        << QByteArray("00001;+1.5;mm;2026-03-08;09:10:11\r\n00002;+1.\r\n00003;+1.6;mm;2026-03-08;09:10:13\r\n")
        << online << read << QList<double>{1.5, 1.6} << QList<int>{1, 1} << qint64(1) << QStringList{"mm"};
    QTest::newRow("values in two units")
        << QByteArray("00001;+1.5;mm;2026-03-08;09:10:11\r\n00002;+0.06;in;2026-03-08;09:10:12\r\n")
        << online << read << QList<double>{1.5, 0.06} << QList<int>{1, 2} << qint64(0) << QStringList{"mm", "in"};
    QTest::newRow(".dat, DevID 1 in millimetres")
        << QByteArray(" 001  AA      1234.6 mm\r\n 002  RR     -0012.3 mm\r\n 003  AA      0000.0 mm\r\n")
        << module << read << QList<double>{1234.6, -12.3} << QList<int>{1, 1} << qint64(0) << QStringList{"mm"};
    QTest::newRow(".csv twin with the decimal comma")
        << QByteArray("001;AA;1234,6;mm\r\n002;RR;-0012,3;mm\r\n003;AA;0000,0;mm\r\n")
        << module << read << QList<double>{1234.6, -12.3} << QList<int>{1, 1} << qint64(0) << QStringList{"mm"};
    QTest::newRow(".csv twin, DevID 0 in inches: record 0 is no value")
        << QByteArray("000;AA;12.50;in;01;ft;00;01/02;in\r\n001;RR;03.25;in;00;ft;03;01/04;in\r\n")
        << module << read << QList<double>{3.25} << QList<int>{2} << qint64(0) << QStringList{"in"};
    QTest::newRow(".dat, DevID 2 with NN markers")
        << QByteArray(" 001 NN A      0001.500 m\r\n 002 -- R     -0000.250 m\r\n")
        << module << read << QList<double>{1.5, -0.25} << QList<int>{3, 3} << qint64(0) << QStringList{"m"};
    QTest::newRow(".dat, DevID 256 with the Elu text")
        << QByteArray(" 001  AK      0.1234 m 010.00 002.50 000.00 000.00 P-7 A;12\r\n")
        << module << read << QList<double>{0.1234} << QList<int>{4} << qint64(0) << QStringList{"m"};
    QTest::newRow("empty file") << QByteArray("\r\n\r\n") << int(ValueFile::Kind::Empty) << read << QList<double>{}
                                << QList<int>{} << qint64(0) << QStringList{};
    QTest::newRow("not a file of values")
        << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0binary\nname;value\n", 27) << int(ValueFile::Kind::Empty)
        << int(ValueFile::Outcome::UnknownForm) << QList<double>{} << QList<int>{} << qint64(2) << QStringList{};
}

void TestMeasuredValues::valueFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    QFETCH(int, outcome);
    QFETCH(QList<double>, values);
    QFETCH(QList<int>, decimals);
    QFETCH(qint64, skipped);
    QFETCH(QStringList, units);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.csv"));
    QVERIFY(WriteFile(path, content));
    const ValueFile file = ReadValueFile(path, OnlineValueReader(QStringLiteral(","), QStringLiteral(".")));
    QCOMPARE(int(file.outcome), outcome);
    QCOMPARE(int(file.kind), kind);
    QCOMPARE(Numbers(file.values), values);
    QCOMPARE(Decimals(file.values), decimals);
    QCOMPARE(file.skippedLines, skipped);
    QCOMPARE(file.units, units);
}

void TestMeasuredValues::fileThatCannotBeOpened()
{
    QTemporaryDir dir;
    const OnlineValueReader reader(QStringLiteral("."), QString());
    const ValueFile missing = ReadValueFile(dir.filePath(QStringLiteral("missing.csv")), reader);
    QCOMPARE(missing.outcome, ValueFile::Outcome::NotOpened);
    QVERIFY(!missing.error.isEmpty());
    QCOMPARE(ReadValueFile(dir.path(), reader).outcome, ValueFile::Outcome::NotOpened);
}

// The offline list read anew whenever it changes, in its decimal character.
void TestMeasuredValues::valueListFollowsTheList()
{
    QStringListModel list({QStringLiteral("001  +      12,3 mm"), QStringLiteral("002  +       0,0 mm")});
    int Dezimalpunkt = 1;
    StatisticsFeed feed;
    ValueListStatistics follow(list, [&] { return ValueTextNumber::ForValueList(Dezimalpunkt); }, feed);
    QCOMPARE(feed.statistics().count(), 1);
    QCOMPARE(follow.lastRecord(), 1);
    QCOMPARE(feed.unit(), QStringLiteral("mm"));

    QSignalSpy changed(&feed, &StatisticsFeed::changed);
    Dezimalpunkt = 0;
    list.setStringList({QStringLiteral("001  +    0.012 m"), QStringLiteral("002  -    0.004 m")});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(feed.statistics().values(), (std::vector<double>{0.012, -0.004}));
    QCOMPARE(feed.statistics().decimals(), 3);
    QCOMPARE(feed.unit(), QStringLiteral("m"));
    list.removeRows(0, 2);
    QCOMPARE(feed.statistics().count(), 0);
    QCOMPARE(follow.lastRecord(), 0);
}

// The online list told line by line: a line without a number keeps its row,
// so deleting rows takes exactly their values.
void TestMeasuredValues::onlineLinesKeepTheirRows()
{
    StatisticsFeed feed;
    const ValueTextNumber reader = ValueTextNumber::ForOnlineProtocol(TelegramProtocol::Protocol1, ",", ".");
    StatisticsLines lines(feed, [&reader](const QString &line) { return OnlineListLineValue(line, reader); });
    const QString stamp = QStringLiteral("2026-03-08 09:10:11");
    lines.append(ListLine(1, QStringLiteral("+1.5 mm"), stamp));
    lines.append(ListLine(2, QStringLiteral("FW 2.1"), stamp));
    lines.append(ListLine(3, QStringLiteral("+2.5 mm"), stamp));
    lines.append(QStringLiteral("damaged"));
    lines.append(ListLine(5, QStringLiteral("+3.5 mm"), stamp));
    QCOMPARE(lines.rowCount(), 5);
    QCOMPARE(feed.statistics().values(), (std::vector<double>{1.5, 2.5, 3.5}));

    lines.remove(1, 2); // the firmware line and 2.5
    QCOMPARE(feed.statistics().values(), (std::vector<double>{1.5, 3.5}));
    lines.remove(1, 1); // the damaged line: no value goes
    QCOMPARE(feed.statistics().values(), (std::vector<double>{1.5, 3.5}));
    lines.remove(1, 1);
    QCOMPARE(feed.statistics().values(), (std::vector<double>{1.5}));
    lines.remove(4, 9); // beyond the list: nothing
    QCOMPARE(lines.rowCount(), 1);

    lines.assign({ListLine(1, QStringLiteral("-0.5 mm"), stamp), ListLine(2, QStringLiteral("---"), stamp)});
    QCOMPARE(feed.statistics().values(), (std::vector<double>{-0.5}));
    QCOMPARE(lines.rowCount(), 2);
    lines.clear();
    QCOMPARE(feed.statistics().count(), 0);
    QCOMPARE(lines.rowCount(), 0);
}

void TestMeasuredValues::onlineToleranceStartsFromTheMonitoringLimits_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("entered");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::newRow("protocol 2, nothing entered") << "Protokoll_2" << false << "-20.2" << "20.1";
    QTest::newRow("protocol 2, entered by the user") << "Protokoll_2" << true << "1" << "";
    QTest::newRow("protocol 1: no monitoring") << "Protokoll_1" << false << "1" << "";
}

void TestMeasuredValues::onlineToleranceStartsFromTheMonitoringLimits()
{
    QFETCH(QString, protocol);
    QFETCH(bool, entered);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    const ToleranceSettings stored{QStringLiteral("1"), QString(), QString(), 3, entered};
    const std::array<QString, 5> limits = {"20.1", " -20.2", "2.5", "2.5", "300"};
    const ToleranceSettings start = OnlineStatisticsTolerance(stored, ProtocolFromSetting(protocol), limits);
    QCOMPARE(start.lower, lower);
    QCOMPARE(start.upper, upper);
    QCOMPARE(start.subgroupSize, 3);
    QCOMPARE(start.entered, entered);
}

QTEST_GUILESS_MAIN(TestMeasuredValues)
#include "test_measuredvalues.moc"
