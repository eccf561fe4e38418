// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "DeviceTable.h"
#include "FakeSeams.h"
#include "ValueList.h"

#include <QLocale>
#include <QTest>

#include <cstddef>

namespace {

// Rows of the device table by DevID.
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

struct ListFixture
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    MeasValueArray values;

    ListFixture(int devId, int unitSystem, int decimalMode)
    {
        FillTavoDeviceList(ctx);
        ctx.TAVO_device = RowOf(devId);
        ctx.Unitsystem = qint16(unitSystem);
        ctx.Dezimalpunkt = qint16(decimalMode);
    }

    MeasValue &record(int r) { return values[std::size_t(r)]; }
};

const QString NNGap(13, QLatin1Char(' '));

} // namespace

class TestValueList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void line_data();
    void line();
    void linesCoverTheRangeOfTheDevice_data();
    void linesCoverTheRangeOfTheDevice();
    void unknownUnitSystemRepeatsThePreviousLine();
    void unknownDeviceListsNothing_data();
    void unknownDeviceListsNothing();
    void lastValueIndex_data();
    void lastValueIndex();
    void decimalCharacterComesFromTheSettingNotTheLocale();
};

void TestValueList::init()
{
    QLocale::setDefault(QLocale::c());
}

void TestValueList::line_data()
{
    QTest::addColumn<int>("devId");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("decimalMode");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<double>("mm");
    QTest::addColumn<double>("inches");
    QTest::addColumn<double>("metres");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("nn");
    QTest::addColumn<QString>("expected");

    QTest::newRow("DevID 0 mm") << 0 << 0 << 0 << 0 << " " << 1234.0 << 48.58 << 1.234 << 0 << ""
                                << "000" "  " " " "    " "    1234" " mm";
    QTest::newRow("DevID 0 in") << 0 << 1 << 0 << 17 << "-" << -1234.0 << -48.58 << -1.234 << 0 << ""
                                << "017" "  " "-" "  " "      48.6" " in";
    QTest::newRow("DevID 0 m, comma") << 0 << 2 << 1 << 510 << "-" << -1234.0 << -48.58 << -1.234 << 0 << ""
                                      << "510" "  " "-" "       1,234" " m";
    QTest::newRow("DevID 1 mm, comma: record 7, -12.34") << 1 << 0 << 1 << 7 << "-" << -12.34 << -0.49 << -0.01234 << 0 << ""
                                                         << "007" "  " "-" "  " "      12,3" " mm";
    QTest::newRow("DevID 1 in") << 1 << 1 << 0 << 1 << "+" << 1000.0 << 1000 / 25.4 << 1.0 << 0 << ""
                                << "001" "  " "+" " " "      39.37" " in";
    QTest::newRow("DevID 1 m: one blank gap") << 1 << 2 << 0 << 250 << " " << 1000.0 << 1000 / 25.4 << 1.0 << 0 << ""
                                              << "250" " " " " "       1.0000" " m";
    QTest::newRow("DevID 1 marked record") << 1 << 0 << 0 << 3 << " " << 5.0 << 0.2 << 0.005 << 1 << ""
                                           << "003" "  " " " "  " "       5.0" " mm" "    korr. Wert";
    QTest::newRow("DevID 2 mm, NN") << 2 << 0 << 0 << 10 << " " << 1000.0 << 39.37 << 1.0 << 0 << "NN"
                                    << QStringLiteral("010" "  " " " "    " "    1000" " mm") + NNGap + "NN";
    QTest::newRow("DevID 2 in, no NN") << 2 << 1 << 1 << 10 << "+" << 1000.0 << 1000 / 25.4 << 1.0 << 0 << "  "
                                       << QStringLiteral("010" "  " "+" "  " "      39,4" " in") + NNGap + "  ";
    QTest::newRow("DevID 2 m ends with \" m \", 13 blanks and NN") << 2 << 2 << 0 << 10 << "-" << -1000.0 << -39.37 << -1.0 << 0 << "NN"
                                                                 << QStringLiteral("010" "  " "-" "       1.000" " m ") + NNGap + "NN";
    QTest::newRow("DevID 3 mm: width 5") << 3 << 0 << 0 << 12 << " " << 1000.0 << 39.37 << 1.0 << 0 << ""
                                         << "012" "     " " " "  " " 1000.0" " mm";
    QTest::newRow("DevID 3 in") << 3 << 1 << 0 << 12 << " " << 1000.0 << 1000 / 25.4 << 1.0 << 0 << ""
                                << "012" "     " " " " " "   39.37" " in";
    QTest::newRow("DevID 3 m: record 12, 1.25") << 3 << 2 << 0 << 12 << "+" << 1250.0 << 49.2 << 1.25 << 0 << ""
                                                << "012" "     " "+" "    1.250" " m";
    QTest::newRow("DevID 256 mm, korr. Wert") << 256 << 0 << 1 << 5 << " " << 100.5 << 100.5 / 25.4 << 0.1005 << 1 << ""
                                              << "005" "  " " " "  " "     100,5" " mm" "    korr. Wert";
    QTest::newRow("DevID 256 in, korr. Wert") << 256 << 1 << 1 << 5 << " " << 100.5 << 100.5 / 25.4 << 0.1005 << 1 << ""
                                              << "005" "  " " " " " "       3,96" " in" "    korr. Wert";
    QTest::newRow("DevID 256 m, korr. Wert") << 256 << 2 << 1 << 5 << " " << 100.5 << 100.5 / 25.4 << 0.1005 << 1 << ""
                                             << "005" " " " " "        ,1005" " m" "    korr. Wert";
    QTest::newRow("DevID 256 unmarked") << 256 << 0 << 0 << 5 << "-" << -0.1 << -0.1 / 25.4 << -0.00001 << 0 << ""
                                        << "005" "  " "-" "  " "        .1" " mm";
}

void TestValueList::line()
{
    QFETCH(int, devId);
    QFETCH(int, unit);
    QFETCH(int, decimalMode);
    QFETCH(int, number);
    QFETCH(QString, expected);

    ListFixture fixture(devId, unit, decimalMode);
    MeasValue &value = fixture.record(number);
    QFETCH(QString, sign);
    value.Sign = sign;
    QFETCH(double, mm);
    value.ValueMM = mm;
    QFETCH(double, inches);
    value.ValueIN = inches;
    QFETCH(double, metres);
    value.ValueM = metres;
    QFETCH(int, mark);
    value.Mark = qint16(mark);
    QFETCH(QString, nn);
    value.NN = nn;

    const QStringList lines = DisplayData(fixture.ctx, fixture.values);

    const int first = devId == 0 ? 0 : 1;
    QCOMPARE(lines.at(number - first), expected);
    QCOMPARE(fixture.ctx.LastValueIndex, number);
}

void TestValueList::linesCoverTheRangeOfTheDevice_data()
{
    QTest::addColumn<int>("devId");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("lastNumber");

    QTest::newRow("DevID 0: 000 to 510") << 0 << 511 << "000" << "510";
    QTest::newRow("DevID 1: 001 to 250") << 1 << 250 << "001" << "250";
    QTest::newRow("DevID 2: 001 to 250") << 2 << 250 << "001" << "250";
    QTest::newRow("DevID 3: 001 to 250") << 3 << 250 << "001" << "250";
    QTest::newRow("DevID 256: 001 to 250") << 256 << 250 << "001" << "250";
}

void TestValueList::linesCoverTheRangeOfTheDevice()
{
    QFETCH(int, devId);
    QFETCH(int, count);
    QFETCH(QString, firstNumber);
    QFETCH(QString, lastNumber);

    for (int unit = 0; unit <= 2; ++unit) {
        ListFixture fixture(devId, unit, 0);
        const QStringList lines = DisplayData(fixture.ctx, fixture.values);
        QCOMPARE(lines.size(), count);
        QVERIFY(lines.first().startsWith(firstNumber));
        QVERIFY(lines.last().startsWith(lastNumber));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("%1").arg(firstNumber.toInt() + 1, 3, 10, QLatin1Char('0'))));
    }
}

void TestValueList::unknownUnitSystemRepeatsThePreviousLine()
{
    ListFixture fixture(1, 3, 0);
    fixture.record(4).ValueMM = 12.5;

    QStringList lines = DisplayData(fixture.ctx, fixture.values);

    // No line was ever built, so every line repeats the empty start text.
    QCOMPARE(lines.size(), 250);
    QCOMPARE(lines.count(QString()), 250);
    QCOMPARE(fixture.ctx.LastValueIndex, 4);

    fixture.ctx.Unitsystem = -1;
    lines = DisplayData(fixture.ctx, fixture.values);
    QCOMPARE(lines.count(QString()), 250);
}

void TestValueList::unknownDeviceListsNothing_data()
{
    QTest::addColumn<qint16>("row");
    QTest::addColumn<qint32>("devId");

    QTest::newRow("row with DevID 7") << qint16(6) << qint32(7);
    QTest::newRow("row with DevID 4") << qint16(6) << qint32(4);
    QTest::newRow("row beyond the table") << qint16(33) << qint32(0);
    QTest::newRow("negative row") << qint16(-1) << qint32(0);
}

void TestValueList::unknownDeviceListsNothing()
{
    QFETCH(qint16, row);
    QFETCH(qint32, devId);

    ListFixture fixture(1, 0, 0);
    fixture.ctx.TavoDeviceList[6].DevID = devId;
    fixture.ctx.TAVO_device = row;
    fixture.ctx.LastValueIndex = 99;
    fixture.record(3).ValueMM = 1;

    QVERIFY(DisplayData(fixture.ctx, fixture.values).isEmpty());
    QCOMPARE(fixture.ctx.LastValueIndex, 0);
}

void TestValueList::lastValueIndex_data()
{
    QTest::addColumn<int>("devId");
    QTest::addColumn<QList<int>>("nonZeroRecords");
    QTest::addColumn<int>("expected");

    QTest::newRow("all zero") << 1 << QList<int>{} << 0;
    QTest::newRow("last non-zero wins") << 1 << QList<int>{5, 100, 17} << 100;
    QTest::newRow("record beyond the range is not looked at") << 1 << QList<int>{20, 251} << 20;
    QTest::newRow("DevID 0 reaches record 510") << 0 << QList<int>{3, 510} << 510;
    QTest::newRow("DevID 0 record 0 alone") << 0 << QList<int>{0} << 0;
}

void TestValueList::lastValueIndex()
{
    QFETCH(int, devId);
    QFETCH(QList<int>, nonZeroRecords);
    QFETCH(int, expected);

    ListFixture fixture(devId, 0, 0);
    fixture.ctx.LastValueIndex = 42;
    for (int r : nonZeroRecords)
        fixture.record(r).ValueMM = -0.1;

    DisplayData(fixture.ctx, fixture.values);

    QCOMPARE(fixture.ctx.LastValueIndex, expected);
}

void TestValueList::decimalCharacterComesFromTheSettingNotTheLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const int decimalMode : {0, 1, 2}) {
        ListFixture fixture(1, 0, decimalMode);
        fixture.record(1).Sign = QStringLiteral("+");
        fixture.record(1).ValueMM = 1234.56;
        const QString number = decimalMode == 1 ? QStringLiteral("1234,6") : QStringLiteral("1234.6");
        QCOMPARE(DisplayData(fixture.ctx, fixture.values).first(),
                 QStringLiteral("001" "  " "+" "  " "    ") + number + QStringLiteral(" mm"));
    }
}

QTEST_GUILESS_MAIN(TestValueList)
#include "test_valuelist.moc"
