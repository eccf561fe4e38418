// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "DeviceTable.h"
#include "FakeSeams.h"
#include "Language.h"
#include "TestEnvironment.h"

#include <QLocale>
#include <QTest>

class TestDeviceTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fillTavoDeviceListTakesTheShippedNames();
    void fillTavoDeviceListEmptiesTheOtherRows();
    void hex2Int_data();
    void hex2Int();
    void answerByte_data();
    void answerByte();
    void getTavoRamDevice_data();
    void getTavoRamDevice();
    void getTavoRamDeviceReplacesTheCountOfTheCountingModule();
    void getTavoRamDeviceKeepsOtherCounts();
    void selectedDeviceOutsideTheTableIsNone();
};

namespace {

// An answer line of the module carrying one byte.
QString Answer(int byte)
{
    return QStringLiteral("!R%1\r\n").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void TestDeviceTable::init()
{
    QLocale::setDefault(QLocale::c());
}

void TestDeviceTable::fillTavoDeviceListTakesTheShippedNames()
{
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    QString language = QStringLiteral("english");
    LoadLanguage(ctx, language);

    FillTavoDeviceList(ctx);

    struct Row { qint32 id; qint16 count; qint32 variant; };
    const std::array<Row, 6> expected{{{0, 511, 0}, {0, 511, 4}, {1, 250, 4}, {256, 250, 4}, {2, 250, 4}, {3, 250, 4}}};
    for (int row = 0; row < 6; ++row) {
        const TavoDevice &device = ctx.TavoDeviceList[std::size_t(row)];
        QCOMPARE(device.DevID, expected[std::size_t(row)].id);
        QCOMPARE(device.DevCount, expected[std::size_t(row)].count);
        QCOMPARE(device.DevVariant, expected[std::size_t(row)].variant);
        QCOMPARE(device.DevName, ctx.Text(row));
        QVERIFY(!device.DevName.isEmpty());
    }
    QCOMPARE(ctx.TavoDeviceList[3].DevName, QStringLiteral("Tavo ELU"));
}

void TestDeviceTable::fillTavoDeviceListEmptiesTheOtherRows()
{
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.TavoDeviceList[6] = TavoDevice{1, QStringLiteral("left over"), 12, 4};
    ctx.TavoDeviceList[32] = TavoDevice{2, QStringLiteral("left over"), 12, 4};

    FillTavoDeviceList(ctx);

    for (int row = 6; row < TavoDeviceRows; ++row) {
        const TavoDevice &device = ctx.TavoDeviceList[std::size_t(row)];
        QCOMPARE(device.DevID, 0);
        QCOMPARE(device.DevCount, qint16(0));
        QCOMPARE(device.DevVariant, 0);
        QVERIFY(device.DevName.isEmpty());
    }
}

void TestDeviceTable::hex2Int_data()
{
    QTest::addColumn<int>("hexlen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("A5") << 2 << "A5" << 165;
    QTest::newRow("lower-case letter takes the digit before it (0 first)") << 2 << "a5" << 5;
    QTest::newRow("lower-case second letter repeats the first digit") << 2 << "Af" << 0xAA;
    QTest::newRow("empty text") << 2 << "" << 0;
    QTest::newRow("FF") << 2 << "FF" << 255;
    QTest::newRow("00") << 2 << "00" << 0;
    QTest::newRow("only the first hexlen characters") << 2 << "1234" << 0x12;
    QTest::newRow("blank repeats the digit before it") << 2 << "7 " << 0x77;
    QTest::newRow("four digits") << 4 << "1F40" << 8000;
    QTest::newRow("missing characters count as 0") << 2 << "A" << 0xA0;
    QTest::newRow("length zero") << 0 << "FF" << 0;
    QTest::newRow("negative length") << -3 << "FF" << 0;
    QTest::newRow("eight digits wrap to the signed range") << 8 << "FFFFFFFF" << -1;
    QTest::newRow("more than eight digits keep the last eight") << 9 << "123456789" << 0x23456789;
}

void TestDeviceTable::hex2Int()
{
    QFETCH(int, hexlen);
    QFETCH(QString, text);
    QFETCH(qint32, expected);
    QCOMPARE(Hex2Int(hexlen, text), expected);
}

void TestDeviceTable::answerByte_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("complete answer") << "!RA5\r\n" << 165;
    QTest::newRow("without line end") << "!R3C" << 0x3C;
    QTest::newRow("empty line") << "" << 0;
    QTest::newRow("one hex character only") << "!RA" << 0;
    QTest::newRow("status letter only") << "!" << 0;
    QTest::newRow("garbage reads by the digit rule") << "!Rzz\r\n" << 0;
}

void TestDeviceTable::answerByte()
{
    QFETCH(QString, line);
    QFETCH(qint32, expected);
    QCOMPARE(AnswerByte(line), expected);
}

void TestDeviceTable::getTavoRamDevice_data()
{
    QTest::addColumn<int>("address2");
    QTest::addColumn<int>("address3");
    QTest::addColumn<qint16>("expectedRow");

    QTest::newRow("id 0 variant 0") << 0x00 << 0x00 << qint16(0);
    QTest::newRow("id 0 variant 4") << 0x00 << 0x40 << qint16(1);
    QTest::newRow("id 1 variant 4") << 0x01 << 0x40 << qint16(2);
    QTest::newRow("id 256 variant 4") << 0x00 << 0x41 << qint16(3);
    QTest::newRow("id 2 variant 4") << 0x02 << 0x40 << qint16(4);
    QTest::newRow("id 3 variant 4") << 0x03 << 0x40 << qint16(5);
    QTest::newRow("id 7 matches nothing") << 0x07 << 0x40 << qint16(0);
    QTest::newRow("id 1 with a wrong variant matches nothing") << 0x01 << 0x50 << qint16(0);
}

void TestDeviceTable::getTavoRamDevice()
{
    QFETCH(int, address2);
    QFETCH(int, address3);
    QFETCH(qint16, expectedRow);

    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    FillTavoDeviceList(ctx);

    QCOMPARE(GetTavoRamDevice(ctx, Answer(address2), Answer(address3), Answer(0x63)), expectedRow);
}

void TestDeviceTable::getTavoRamDeviceReplacesTheCountOfTheCountingModule()
{
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    FillTavoDeviceList(ctx);

    QCOMPARE(GetTavoRamDevice(ctx, Answer(0x00), Answer(0x41), Answer(99)), qint16(3));
    QCOMPARE(ctx.TavoDeviceList[3].DevCount, qint16(99));

    QCOMPARE(GetTavoRamDevice(ctx, Answer(0x00), Answer(0x41), Answer(62)), qint16(3));
    QCOMPARE(ctx.TavoDeviceList[3].DevCount, qint16(62));

    // A malformed count answer reads as 0 instead of failing.
    QCOMPARE(GetTavoRamDevice(ctx, Answer(0x00), Answer(0x41), QStringLiteral("!")), qint16(3));
    QCOMPARE(ctx.TavoDeviceList[3].DevCount, qint16(0));
}

void TestDeviceTable::getTavoRamDeviceKeepsOtherCounts()
{
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    FillTavoDeviceList(ctx);

    QCOMPARE(GetTavoRamDevice(ctx, Answer(0x01), Answer(0x40), Answer(99)), qint16(2));
    QCOMPARE(ctx.TavoDeviceList[2].DevCount, qint16(250));
    QCOMPARE(ctx.TavoDeviceList[3].DevCount, qint16(250));
}

void TestDeviceTable::selectedDeviceOutsideTheTableIsNone()
{
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    FillTavoDeviceList(ctx);

    ctx.TAVO_device = 4;
    QCOMPARE(SelectedDevice(ctx), &ctx.TavoDeviceList[4]);
    ctx.TAVO_device = 32;
    QCOMPARE(SelectedDevice(ctx), &ctx.TavoDeviceList[32]);
    ctx.TAVO_device = 33;
    QCOMPARE(SelectedDevice(ctx), nullptr);
    ctx.TAVO_device = -1;
    QCOMPARE(SelectedDevice(ctx), nullptr);
}

QTEST_GUILESS_MAIN(TestDeviceTable)
#include "test_devicetable.moc"
