// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "DeviceTable.h"
#include "FakeSeams.h"
#include "ImageDecoder.h"
#include "TestEnvironment.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>

namespace {

constexpr int ChecksumErrorText = 60;

enum DeviceRow : qint16 { RowA = 0, RowB = 2, RowE = 3, RowC = 4, RowD = 5 };

int Lo(int x) { return x & 15; }
int Hi(int x) { return (x >> 4) & 15; }

// A memory image as the module holds it, and the answer lines a read of it brings.
class ModuleImage
{
public:
    void set(int address, int byte) { m_bytes[std::size_t(address)] = byte & 0xFF; }
    int at(int address) const { return m_bytes[std::size_t(address)]; }

    // Layout A: record r is the word at bytes 2 + 2r (low byte first).
    void setWord(int record, int word)
    {
        set(2 + 2 * record, word & 0xFF);
        set(3 + 2 * record, word >> 8);
    }

    // Layout A: bytes 0 and 1 hold the sum of all words.
    void sealWords()
    {
        int sum = 0;
        for (int i = 2; i <= 1022; i += 2)
            sum += at(i + 1) * 256 + at(i);
        set(0, sum & 0xFF);
        set(1, (sum >> 8) & 0xFF);
    }

    // Layouts B and E: the high nibble of byte 3 completes the nibble sum.
    void setSumRecord(int record, int b0, int b1, int b2, int lo3)
    {
        const int sum = Lo(b0) + Hi(b0) + Lo(b1) + Hi(b1) + Lo(b2) + Hi(b2) + lo3;
        setRecord(record, b0, b1, b2, ((15 - (sum & 15)) << 4) | lo3);
    }

    // Layouts C and D: the high nibble of byte 3 is the exclusive-or check.
    void setXorRecord(int record, int b0, int b1, int b2, int lo3)
    {
        const int x = 15 ^ lo3 ^ Hi(b2) ^ Lo(b2) ^ Hi(b1) ^ Lo(b1) ^ Hi(b0) ^ Lo(b0);
        setRecord(record, b0, b1, b2, (x << 4) | lo3);
    }

    // Records of layouts B to E are numbered from 1 and start at byte 24.
    void setRecord(int record, int b0, int b1, int b2, int b3)
    {
        const int start = 24 + 4 * (record - 1);
        set(start, b0);
        set(start + 1, b1);
        set(start + 2, b2);
        set(start + 3, b3);
    }

    // Damages the check of a record without touching its value.
    void breakCheck(int record) { set(24 + 4 * (record - 1) + 3, at(24 + 4 * (record - 1) + 3) ^ 0x10); }

    AnswerLines answers() const
    {
        AnswerLines lines;
        for (int address = 0; address < ModuleSize; ++address)
            lines[std::size_t(address)] = QStringLiteral("!R%1\r\n").arg(at(address), 2, 16, QLatin1Char('0')).toUpper();
        return lines;
    }

private:
    std::array<int, ModuleSize> m_bytes{};
};

// Every B record valid with the value 0, so only the records under test matter.
ModuleImage ValidSumRecords()
{
    ModuleImage image;
    for (int record = 1; record <= 250; ++record)
        image.setSumRecord(record, 0, 0, 0, 0);
    return image;
}

ModuleImage ValidXorRecords()
{
    ModuleImage image;
    for (int record = 1; record <= 250; ++record)
        image.setXorRecord(record, 0, 0, 0, 0);
    return image;
}

struct Decoder
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    MeasValueArray values;

    Decoder()
    {
        ctx.LangText[ChecksumErrorText] = QStringLiteral("Checksum error");
        FillTavoDeviceList(ctx);
    }

    std::optional<QStringList> decode(qint16 row, const ModuleImage &image)
    {
        ctx.TAVO_device = row;
        return EvaluateData(ctx, image.answers(), values);
    }

    const MeasValue &record(int r) const { return values[std::size_t(r)]; }
    int checksumMessages() const { return fakes.messages.texts().count(QStringLiteral("Checksum error")); }
};

bool IsUntouched(const MeasValue &value)
{
    return value.Flag == 0 && value.Mark == 0 && value.NN.isEmpty() && value.Sign.isEmpty() && value.ValueMM == 0
           && value.ValueM == 0 && value.ValueIN == 0 && value.ValueFT == 0 && value.Feet == 0 && value.Inch == 0
           && value.FracNum == 0 && value.FracDen == 0;
}

} // namespace

class TestImageDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void convMmToFtIn_data();
    void convMmToFtIn();
    void convMmToFtInRejectsFeetBeyond16Bits();
    void layoutA_data();
    void layoutA();
    void layoutAWrongCheckWordWarnsAndKeepsTheValues();
    void layoutB_data();
    void layoutB();
    void layoutC_data();
    void layoutC();
    void layoutD_data();
    void layoutD();
    void layoutE_data();
    void layoutE();
    void layoutERecordCount_data();
    void layoutERecordCount();
    void failedRecordCheckStopsDecoding_data();
    void failedRecordCheckStopsDecoding();
    void earlierReadLeavesNothingBehind();
    void unknownDeviceDecodesNothing();
    void selectedRowOutsideTheTableIsReportedAsError();
    void emptyOrShortAnswersReadAsZero();
    void decodingIsTraced();
};

void TestImageDecoder::init()
{
    QLocale::setDefault(QLocale::c());
}

void TestImageDecoder::convMmToFtIn_data()
{
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<int>("feet");
    QTest::addColumn<int>("inch");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");

    QTest::newRow("1000 mm: 3 ft 3 11/32 in") << 1000.0 << 3 << 3 << 11 << 32;
    QTest::newRow("one foot exactly has no fraction") << 304.8 << 1 << 0 << 0 << 0;
    QTest::newRow("negative like positive") << -1000.0 << 3 << 3 << 11 << 32;
    QTest::newRow("zero") << 0.0 << 0 << 0 << 0 << 0;
    QTest::newRow("16/32 reduced to 1/2") << 25.4 * (0.5 + 1.0 / 64) << 0 << 0 << 1 << 2;
    QTest::newRow("24/32 reduced to 3/4") << 25.4 * (0.75 + 1.0 / 64) << 0 << 0 << 3 << 4;
    QTest::newRow("2/32 reduced to 1/16") << 25.4 * (2 + 2.5 / 32) << 0 << 2 << 1 << 16;
    QTest::newRow("a rest below 1/32 halves to 0/2") << 25.4 * (1 + 0.5 / 32) << 0 << 1 << 0 << 2;
    QTest::newRow("12.5 in: 1 ft 0 1/2 in") << 317.5 << 1 << 0 << 1 << 2;
    QTest::newRow("11 in exactly, not 10 31/32") << 279.4 << 0 << 11 << 0 << 0;
    QTest::newRow("5 1/2 in exactly, not 5 15/32") << 139.7 << 0 << 5 << 1 << 2;
    QTest::newRow("large 24-bit value") << 8388607.0 << 27521 << 8 << 3 << 32;
}

void TestImageDecoder::convMmToFtIn()
{
    QFETCH(double, millimetres);
    MeasValue value;
    value.ValueMM = millimetres;

    ConvMM_to_FT_IN(value);

    QTEST(int(value.Feet), "feet");
    QTEST(int(value.Inch), "inch");
    QTEST(int(value.FracNum), "num");
    QTEST(int(value.FracDen), "den");
    QCOMPARE(value.ValueMM, millimetres);
}

void TestImageDecoder::convMmToFtInRejectsFeetBeyond16Bits()
{
    MeasValue value;
    value.ValueMM = 32768 * 304.8;
    try {
        ConvMM_to_FT_IN(value);
        QFAIL("no error for 32768 ft");
    } catch (const DecodeError &error) {
        QCOMPARE(error.number(), 6);
        QCOMPARE(error.description(), QStringLiteral("Overflow"));
    }
    value.ValueMM = 32767.5 * 304.8;
    ConvMM_to_FT_IN(value);
    QCOMPARE(value.Feet, qint16(32767));
    QCOMPARE(value.Inch, qint16(6));
}

void TestImageDecoder::layoutA_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<double>("millimetres");

    QTest::newRow("bit 15 clear: flag 1, blank sign") << 1234 << 1 << " " << 1234.0;
    QTest::newRow("bit 15 set, bit 14 clear: flag 0, plus") << (0x8000 | 500) << 0 << "+" << 500.0;
    QTest::newRow("bits 15 and 14 set: flag 0, minus") << (0xC000 | 500) << 0 << "-" << 500.0;
    QTest::newRow("bit 13 makes the 14 bits negative") << 0x3FFF << 1 << " " << -1.0;
    QTest::newRow("most negative") << 0x2000 << 1 << " " << -8192.0;
    QTest::newRow("most positive") << 0x1FFF << 1 << " " << 8191.0;
}

void TestImageDecoder::layoutA()
{
    QFETCH(int, word);
    QFETCH(int, flag);
    QFETCH(QString, sign);
    QFETCH(double, millimetres);

    ModuleImage image;
    image.setWord(0, 0x4000); // identification bytes 0x00 0x40
    image.setWord(17, word);
    image.setWord(510, 1000);
    image.sealWords();
    Decoder decoder;

    const auto lines = decoder.decode(1, image);

    QVERIFY(lines);
    QCOMPARE(lines->size(), 511);
    QCOMPARE(decoder.fakes.messages.shown.size(), 0);
    const MeasValue &value = decoder.record(17);
    QCOMPARE(value.Flag, qint16(flag));
    QCOMPARE(value.Sign, sign);
    QCOMPARE(value.ValueMM, millimetres);
    QCOMPARE(value.ValueM, millimetres / 1000);
    QCOMPARE(value.ValueFT, millimetres / 304.8);
    QCOMPARE(value.ValueIN, millimetres / 304.8 * 12);
    MeasValue expectedFeet;
    expectedFeet.ValueMM = millimetres;
    ConvMM_to_FT_IN(expectedFeet);
    QCOMPARE(value.Feet, expectedFeet.Feet);
    QCOMPARE(value.FracDen, expectedFeet.FracDen);

    // Record 0 is the identification word read as a value; 510 is the last.
    QCOMPARE(decoder.record(0).ValueMM, 0.0);
    QCOMPARE(decoder.record(0).Sign, QStringLiteral(" "));
    QCOMPARE(decoder.record(510).ValueMM, 1000.0);
    QCOMPARE(decoder.record(510).Feet, qint16(3));
    QCOMPARE(decoder.record(510).FracNum, qint16(11));
    QVERIFY(IsUntouched(decoder.record(511)));
}

void TestImageDecoder::layoutAWrongCheckWordWarnsAndKeepsTheValues()
{
    ModuleImage image;
    for (int record = 0; record <= 510; ++record)
        image.setWord(record, record);
    image.sealWords();
    image.set(0, image.at(0) ^ 1);
    Decoder decoder;

    const auto lines = decoder.decode(RowA, image);

    QVERIFY(lines);
    QCOMPARE(lines->size(), 511);
    QCOMPARE(decoder.fakes.messages.shown.size(), 1);
    QCOMPARE(decoder.fakes.messages.shown[0].text, QStringLiteral("Checksum error"));
    QCOMPARE(decoder.fakes.messages.shown[0].icon, MsgIcon::Critical);
    QCOMPARE(decoder.fakes.messages.shown[0].buttons, MsgButtons::Ok);
    QCOMPARE(decoder.record(510).ValueMM, 510.0);
    QCOMPARE(decoder.ctx.LastValueIndex, 510);
}

void TestImageDecoder::layoutB_data()
{
    QTest::addColumn<int>("b0");
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("lo3");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<double>("tenths");

    QTest::newRow("10000 tenths, bit 0 clear: flag 1") << 0x10 << 0x27 << 0 << 1 << " " << 10000.0;
    QTest::newRow("bit 0 set: flag 0, plus") << 0x10 << 0x27 << 1 << 0 << "+" << 10000.0;
    QTest::newRow("0xFFFF is -0.1 mm") << 0xFF << 0xFF << 0 << 1 << "-" << -1.0;
    QTest::newRow("negative with flag 0") << 0x00 << 0x80 << 1 << 0 << "-" << -32768.0;
    QTest::newRow("other bits of byte 3 are ignored") << 0x05 << 0x00 << 0xE << 1 << " " << 5.0;
}

void TestImageDecoder::layoutB()
{
    QFETCH(int, b0);
    QFETCH(int, b1);
    QFETCH(int, lo3);
    QFETCH(double, tenths);

    ModuleImage image = ValidSumRecords();
    image.setSumRecord(1, b0, b1, 0x00, lo3);
    image.setSumRecord(250, b0, b1, 0x00, lo3);
    Decoder decoder;

    const auto lines = decoder.decode(RowB, image);

    QVERIFY(lines);
    QCOMPARE(lines->size(), 250);
    QCOMPARE(decoder.fakes.messages.shown.size(), 0);
    for (int r : {1, 250}) {
        const MeasValue &value = decoder.record(r);
        QTEST(int(value.Flag), "flag");
        QTEST(value.Sign, "sign");
        QCOMPARE(value.ValueMM, tenths / 10);
        QCOMPARE(value.ValueM, tenths / 10000);
        QCOMPARE(value.ValueIN, tenths / 254);
        // Layout B keeps no feet and inches.
        QCOMPARE(value.ValueFT, 0.0);
        QCOMPARE(value.Feet, qint16(0));
        QCOMPARE(value.FracDen, qint16(0));
    }
    QVERIFY(IsUntouched(decoder.record(0)));
    QVERIFY(IsUntouched(decoder.record(251)));
}

void TestImageDecoder::layoutC_data()
{
    QTest::addColumn<int>("b0");
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("b2");
    QTest::addColumn<int>("lo3");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("nn");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<double>("millimetres");

    QTest::newRow("1000 mm, flag 1") << 0xE8 << 0x03 << 0x00 << 0 << 1 << "  " << " " << 1000.0;
    QTest::newRow("bit 1 of byte 3 gives NN") << 0xE8 << 0x03 << 0x00 << 2 << 1 << "NN" << " " << 1000.0;
    QTest::newRow("bit 0 of byte 3 gives flag 0, plus") << 0xE8 << 0x03 << 0x00 << 3 << 0 << "NN" << "+" << 1000.0;
    QTest::newRow("0xFFFFFF is -1 mm") << 0xFF << 0xFF << 0xFF << 0 << 1 << "  " << "-" << -1.0;
    QTest::newRow("24 bits positive") << 0xFF << 0xFF << 0x7F << 0 << 1 << "  " << " " << 8388607.0;
}

void TestImageDecoder::layoutC()
{
    QFETCH(int, b0);
    QFETCH(int, b1);
    QFETCH(int, b2);
    QFETCH(int, lo3);
    QFETCH(double, millimetres);

    ModuleImage image = ValidXorRecords();
    image.setXorRecord(9, b0, b1, b2, lo3);
    Decoder decoder;

    const auto lines = decoder.decode(RowC, image);

    QVERIFY(lines);
    QCOMPARE(lines->size(), 250);
    QCOMPARE(decoder.fakes.messages.shown.size(), 0);
    const MeasValue &value = decoder.record(9);
    QTEST(int(value.Flag), "flag");
    QTEST(value.NN, "nn");
    QTEST(value.Sign, "sign");
    QCOMPARE(value.ValueMM, millimetres);
    QCOMPARE(value.ValueM, millimetres / 1000);
    QCOMPARE(value.ValueIN, millimetres / 25.4);
    QCOMPARE(value.ValueFT, millimetres / 25.4 / 12);
    MeasValue expectedFeet;
    expectedFeet.ValueMM = millimetres;
    ConvMM_to_FT_IN(expectedFeet);
    QCOMPARE(value.Feet, expectedFeet.Feet);
    QCOMPARE(value.Inch, expectedFeet.Inch);
    QCOMPARE(value.FracNum, expectedFeet.FracNum);
    QCOMPARE(value.FracDen, expectedFeet.FracDen);
    QCOMPARE(decoder.record(8).NN, QStringLiteral("  "));
}

void TestImageDecoder::layoutD_data()
{
    QTest::addColumn<int>("b0");
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("b2");
    QTest::addColumn<int>("lo3");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<double>("tenths");

    QTest::newRow("1000 mm in tenths, flag 1") << 0x10 << 0x27 << 0x00 << 0 << 1 << " " << 10000.0;
    QTest::newRow("flag 0, plus") << 0x10 << 0x27 << 0x00 << 1 << 0 << "+" << 10000.0;
    QTest::newRow("0xFFFFFF is -0.1 mm") << 0xFF << 0xFF << 0xFF << 1 << 0 << "-" << -1.0;
    QTest::newRow("NN bit has no meaning here") << 0x01 << 0x00 << 0x00 << 2 << 1 << " " << 1.0;
}

void TestImageDecoder::layoutD()
{
    QFETCH(int, b0);
    QFETCH(int, b1);
    QFETCH(int, b2);
    QFETCH(int, lo3);
    QFETCH(double, tenths);

    ModuleImage image = ValidXorRecords();
    image.setXorRecord(2, b0, b1, b2, lo3);
    Decoder decoder;

    const auto lines = decoder.decode(RowD, image);

    QVERIFY(lines);
    QCOMPARE(decoder.fakes.messages.shown.size(), 0);
    const MeasValue &value = decoder.record(2);
    QTEST(int(value.Flag), "flag");
    QTEST(value.Sign, "sign");
    QVERIFY(value.NN.isEmpty());
    QCOMPARE(value.ValueMM, tenths / 10);
    QCOMPARE(value.ValueM, tenths / 10000);
    QCOMPARE(value.ValueIN, tenths / 254);
    QCOMPARE(value.ValueFT, tenths / 254 / 12);
    MeasValue expectedFeet;
    expectedFeet.ValueMM = tenths / 10;
    ConvMM_to_FT_IN(expectedFeet);
    QCOMPARE(value.Feet, expectedFeet.Feet);
    QCOMPARE(value.Inch, expectedFeet.Inch);
    QCOMPARE(value.FracNum, expectedFeet.FracNum);
}

void TestImageDecoder::layoutE_data()
{
    QTest::addColumn<int>("b0");
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("lo3");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<double>("tenths");

    QTest::newRow("positive has a blank sign") << 0x10 << 0x27 << 0 << 0 << " " << 10000.0;
    QTest::newRow("bit 1 of byte 3 marks a corrected value") << 0x10 << 0x27 << 2 << 1 << " " << 10000.0;
    QTest::newRow("bit 0 of byte 3 is no flag here") << 0x10 << 0x27 << 1 << 0 << " " << 10000.0;
    QTest::newRow("0xFFFF is -0.1 mm") << 0xFF << 0xFF << 0 << 0 << "-" << -1.0;
}

void TestImageDecoder::layoutE()
{
    QFETCH(int, b0);
    QFETCH(int, b1);
    QFETCH(int, lo3);
    QFETCH(double, tenths);

    ModuleImage image = ValidSumRecords();
    image.set(4, 250);
    image.setSumRecord(5, b0, b1, 0x00, lo3);
    Decoder decoder;

    const auto lines = decoder.decode(RowE, image);

    QVERIFY(lines);
    QCOMPARE(lines->size(), 250);
    QCOMPARE(decoder.fakes.messages.shown.size(), 0);
    const MeasValue &value = decoder.record(5);
    QTEST(int(value.Mark), "mark");
    QTEST(value.Sign, "sign");
    QCOMPARE(value.Flag, qint16(0));
    QCOMPARE(value.ValueMM, tenths / 10);
    QCOMPARE(value.ValueM, tenths / 10000);
    QCOMPARE(value.ValueIN, tenths / 10 / 25.4);
    QCOMPARE(value.ValueFT, tenths / 10 / 25.4 / 12);
    MeasValue expectedFeet;
    expectedFeet.ValueMM = tenths / 10;
    ConvMM_to_FT_IN(expectedFeet);
    QCOMPARE(value.Feet, expectedFeet.Feet);
    QCOMPARE(value.FracNum, expectedFeet.FracNum);
}

void TestImageDecoder::layoutERecordCount_data()
{
    QTest::addColumn<int>("countByte");
    QTest::addColumn<int>("decodedRecords");

    QTest::newRow("62: 248 records") << 62 << 248;
    QTest::newRow("99: 198 records") << 99 << 198;
    QTest::newRow("250: 250 records") << 250 << 250;
    QTest::newRow("any other count: none") << 100 << 0;
    QTest::newRow("zero: none") << 0 << 0;
}

void TestImageDecoder::layoutERecordCount()
{
    QFETCH(int, countByte);
    QFETCH(int, decodedRecords);

    ModuleImage image;
    image.set(4, countByte);
    for (int record = 1; record <= 250; ++record)
        image.setSumRecord(record, 10, 0, 0, 0);
    Decoder decoder;

    const auto lines = decoder.decode(RowE, image);

    QVERIFY(lines);
    QCOMPARE(lines->size(), 250);
    QCOMPARE(decoder.fakes.messages.shown.size(), 0);
    for (int record = 1; record <= 250; ++record)
        QCOMPARE(decoder.record(record).ValueMM, record <= decodedRecords ? 1.0 : 0.0);
    QCOMPARE(decoder.ctx.LastValueIndex, decodedRecords);
}

void TestImageDecoder::failedRecordCheckStopsDecoding_data()
{
    QTest::addColumn<qint16>("row");
    QTest::addColumn<bool>("xorCheck");

    QTest::newRow("layout B") << qint16(RowB) << false;
    QTest::newRow("layout C") << qint16(RowC) << true;
    QTest::newRow("layout D") << qint16(RowD) << true;
    QTest::newRow("layout E") << qint16(RowE) << false;
}

void TestImageDecoder::failedRecordCheckStopsDecoding()
{
    QFETCH(qint16, row);
    QFETCH(bool, xorCheck);

    ModuleImage image;
    image.set(4, 250);
    for (int record = 1; record <= 250; ++record) {
        if (xorCheck)
            image.setXorRecord(record, 100, 0, 0, 0);
        else
            image.setSumRecord(record, 100, 0, 0, 0);
    }
    image.breakCheck(3);
    image.breakCheck(7);
    Decoder decoder;

    const auto lines = decoder.decode(row, image);

    // The transfer still counts: the list shows what was decoded.
    QVERIFY(lines);
    QCOMPARE(lines->size(), 250);
    QCOMPARE(decoder.fakes.messages.shown.size(), 1);
    QCOMPARE(decoder.checksumMessages(), 1);
    QCOMPARE(decoder.fakes.messages.shown[0].icon, MsgIcon::Critical);
    QVERIFY(decoder.record(1).ValueMM != 0);
    QVERIFY(decoder.record(2).ValueMM != 0);
    // The failed record keeps its values; later ones are not decoded.
    QCOMPARE(decoder.record(3).ValueMM, decoder.record(2).ValueMM);
    QVERIFY(IsUntouched(decoder.record(4)));
    QVERIFY(IsUntouched(decoder.record(250)));
    QCOMPARE(decoder.ctx.LastValueIndex, 3);
}

void TestImageDecoder::earlierReadLeavesNothingBehind()
{
    Decoder decoder;

    ModuleImage wordImage;
    for (int record = 0; record <= 510; ++record)
        wordImage.setWord(record, 0x8000 | 0x4000 | 1234);
    wordImage.sealWords();
    QVERIFY(decoder.decode(RowA, wordImage));
    QCOMPARE(decoder.record(510).ValueMM, 1234.0);

    ModuleImage fullB = ValidSumRecords();
    for (int record = 1; record <= 250; ++record)
        fullB.setSumRecord(record, 0x10, 0x27, 0, 1);
    QVERIFY(decoder.decode(RowB, fullB));
    QCOMPARE(decoder.record(250).ValueMM, 1000.0);
    // Records outside layout B's range no longer hold the first read.
    QVERIFY(IsUntouched(decoder.record(0)));
    QVERIFY(IsUntouched(decoder.record(251)));
    QVERIFY(IsUntouched(decoder.record(510)));

    ModuleImage shortE;
    shortE.set(4, 99);
    for (int record = 1; record <= 198; ++record)
        shortE.setSumRecord(record, 50, 0, 0, 2);
    const auto lines = decoder.decode(RowE, shortE);

    QVERIFY(lines);
    QCOMPARE(lines->size(), 250);
    QCOMPARE(decoder.record(198).ValueMM, 5.0);
    for (int record = 199; record <= 250; ++record)
        QVERIFY2(IsUntouched(decoder.record(record)), qPrintable(QString::number(record)));
    QCOMPARE(decoder.ctx.LastValueIndex, 198);
    // The list line of a record the module does not hold shows zero, not 1000 mm.
    QCOMPARE(lines->at(198), QStringLiteral("199") + QString(12, QLatin1Char(' ')) + QStringLiteral(",0 mm"));
    QVERIFY(lines->at(197).endsWith(QStringLiteral("5,0 mm    korr. Wert")));
}

void TestImageDecoder::unknownDeviceDecodesNothing()
{
    Decoder decoder;
    decoder.ctx.TavoDeviceList[7] = TavoDevice{7, QStringLiteral("other"), 10, 4};
    decoder.values[3].ValueMM = 12;
    ModuleImage image = ValidSumRecords();
    image.setSumRecord(3, 0x10, 0x27, 0, 0);

    const auto lines = decoder.decode(7, image);

    QVERIFY(lines);
    QVERIFY(lines->isEmpty());
    QVERIFY(IsUntouched(decoder.record(3)));
    QCOMPARE(decoder.fakes.messages.shown.size(), 0);
    QCOMPARE(decoder.ctx.LastValueIndex, 0);
}

void TestImageDecoder::selectedRowOutsideTheTableIsReportedAsError()
{
    QTemporaryDir dir;
    Decoder decoder;
    decoder.ctx.DebugFilePath = dir.filePath(QStringLiteral("debug.txt"));
    decoder.ctx.LastValueIndex = 17;

    const auto lines = decoder.decode(40, ValidSumRecords());

    QVERIFY(!lines);
    const QString expected = QStringLiteral("Fehler in frmMain.EvaluateData - 9-Subscript out of range");
    QCOMPARE(decoder.fakes.messages.texts(), QStringList{expected});
    QCOMPARE(decoder.fakes.messages.shown[0].buttons, MsgButtons::Ok);
    const QString trace = QString::fromLocal8Bit(ReadFile(decoder.ctx.DebugFilePath));
    QVERIFY(trace.endsWith(expected + QStringLiteral("\r\n")));
    QVERIFY(!trace.contains(QStringLiteral("Vor Aufruf von DisplayData")));

    QVERIFY(!decoder.decode(-1, ValidSumRecords()));
    QCOMPARE(decoder.fakes.messages.shown.size(), 2);
}

void TestImageDecoder::emptyOrShortAnswersReadAsZero()
{
    Decoder decoder;
    AnswerLines answers;
    answers[5] = QStringLiteral("!R");
    answers[6] = QStringLiteral("!R7");
    answers[7] = QStringLiteral("!");

    decoder.ctx.TAVO_device = RowA;
    const auto lines = EvaluateData(decoder.ctx, answers, decoder.values);

    // All bytes 0: the check word 0 matches the sum 0.
    QVERIFY(lines);
    QCOMPARE(lines->size(), 511);
    QCOMPARE(decoder.fakes.messages.shown.size(), 0);
    QCOMPARE(decoder.record(2).ValueMM, 0.0);

    // Layout B: the all-zero record fails its check at once.
    decoder.ctx.TAVO_device = RowB;
    QVERIFY(EvaluateData(decoder.ctx, answers, decoder.values));
    QCOMPARE(decoder.checksumMessages(), 1);
}

void TestImageDecoder::decodingIsTraced()
{
    QTemporaryDir dir;
    Decoder decoder;
    decoder.ctx.DebugFilePath = dir.filePath(QStringLiteral("debug.txt"));
    ModuleImage image = ValidSumRecords();
    image.set(2, 0x01);
    image.set(3, 0x40);
    image.set(1023, 0xA5);

    QVERIFY(decoder.decode(RowB, image));

    const QStringList trace = QString::fromLocal8Bit(ReadFile(decoder.ctx.DebugFilePath)).split(QStringLiteral("\r\n"));
    // Each address gives two entries; the first ends with the answer's own line end.
    QCOMPARE(trace.size(), 3 * ModuleSize + 3 + 1);
    QCOMPARE(trace[0], QStringLiteral("frmMain.EvulateData - DatatoHex: Counter 0 global_rcv_data(lcnt): !R00"));
    QCOMPARE(trace[1], QString());
    QCOMPARE(trace[2], QStringLiteral("frmMain.EvulateData - DatatoHex: hstr(lcnt) =00 hval(lcnt) = 0"));
    QCOMPARE(trace[3 * 1023 + 2], QStringLiteral("frmMain.EvulateData - DatatoHex: hstr(lcnt) =A5 hval(lcnt) = 165"));
    QCOMPARE(trace[3 * 1024], QStringLiteral("frmMain.EvulateData - globaldata.TavoDeviceList(globaldata.TAVO_device).DevID: 1"));
    QCOMPARE(trace[3 * 1024 + 1], QStringLiteral("Sub frmMain.EvaluateData - Vor Aufruf von DisplayData"));
    QCOMPARE(trace[3 * 1024 + 2], QStringLiteral("Sub frmMain.EvaluateData - Nach Aufruf von DisplayData"));
}

QTEST_GUILESS_MAIN(TestImageDecoder)
#include "test_imagedecoder.moc"
