// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ImageFile.h"
#include "ModuleImage.h"
#include "ValueListText.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using sim::Layout;
using sim::ModuleImage;
using sim::ModuleValue;

namespace {

// What the program reads from an image, written here from the layout rules
// and nothing else, so the generator is checked against them.
struct Decoded
{
    double mm = 0;
    QString sign;
    int flag = -1; // -1: not written by the layout
    int mark = -1;
    QString nn;
};

int Lo(int byte) { return byte & 15; }
int Hi(int byte) { return (byte & 240) / 16; }

bool LayoutASumHolds(const ModuleImage &image)
{
    int sum = 0;
    for (int i = 2; i <= 1022; i += 2)
        sum += image[i + 1] * 256 + image[i];
    return (sum & 65535) == image[1] * 256 + image[0];
}

bool NibbleSumHolds(const quint8 *b)
{
    const int s = Lo(b[0]) + Hi(b[0]) + Lo(b[1]) + Hi(b[1]) + Lo(b[2]) + Hi(b[2]) + Lo(b[3]);
    return Hi(b[3]) == 15 - (s & 15);
}

bool XorCheckHolds(const quint8 *b)
{
    const int x = 15 ^ Lo(b[3]) ^ Hi(b[2]) ^ Lo(b[2]) ^ Hi(b[1]) ^ Lo(b[1]) ^ Hi(b[0]) ^ Lo(b[0]);
    return Hi(b[3]) == x;
}

Decoded DecodeWord(int w)
{
    Decoded d;
    if (w & 0x8000) {
        d.flag = 0;
        d.sign = (w & 0x4000) ? "-" : "+";
    } else {
        d.flag = 1;
        d.sign = " ";
    }
    int v = w & 16383;
    if (v & 0x2000)
        v -= 16384;
    d.mm = v;
    return d;
}

Decoded DecodeRecord(Layout layout, const quint8 *b)
{
    Decoded d;
    const bool wide = layout == Layout::C || layout == Layout::D;
    int v = wide ? b[2] * 65536 + b[1] * 256 + b[0] : b[1] * 256 + b[0];
    const int signBit = wide ? 0x800000 : 0x8000;
    const bool negative = v & signBit;
    if (negative)
        v -= 2 * signBit;
    if (layout == Layout::E) {
        d.mark = (b[3] & 2) ? 1 : 0;
        d.sign = negative ? "-" : " ";
    } else {
        d.flag = (b[3] & 1) ? 0 : 1;
        d.sign = negative ? "-" : d.flag == 0 ? "+" : " ";
    }
    if (layout == Layout::C)
        d.nn = (b[3] & 2) ? "NN" : "  ";
    d.mm = layout == Layout::C ? double(v) : v / 10.0;
    return d;
}

// Records the program decodes: 511 words for layout A, else as byte 4 allows for E, 250 otherwise.
QList<Decoded> DecodeAll(Layout layout, const ModuleImage &image)
{
    QList<Decoded> records;
    if (layout == Layout::A) {
        for (int i = 2; i <= 1022; i += 2)
            records.append(DecodeWord(image[i + 1] * 256 + image[i]));
        return records;
    }
    int last = 1023;
    if (layout == Layout::E)
        last = image[4] == 62 ? 1015 : image[4] == 99 ? 815 : image[4] == 250 ? 1023 : 0;
    for (int i = 24; i <= last; i += 4)
        records.append(DecodeRecord(layout, &image[i]));
    return records;
}

std::optional<sim::GeneratedModule> Generate(int row, int count = 250, std::optional<QList<ModuleValue>> values = {})
{
    QString error;
    auto module = sim::GenerateModule({row, count, values}, &error);
    if (!module)
        qWarning("%s", qPrintable(error));
    return module;
}

ModuleValue Value(double mm, bool flag = true, bool nn = false, bool corrected = false)
{
    return {mm, flag, nn, corrected};
}

} // namespace

Q_DECLARE_METATYPE(QList<sim::ModuleValue>)

class TestModuleImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identifiesAsItsRow_data();
    void identifiesAsItsRow();
    void checkValuesHold_data();
    void checkValuesHold();
    void decodesToTheValuesItKeeps_data();
    void decodesToTheValuesItKeeps();
    void encodesValuesInTheLayoutsUnits_data();
    void encodesValuesInTheLayoutsUnits();
    void defaultValuesAreVaried_data();
    void defaultValuesAreVaried();
    void rejectsWhatTheDeviceCannotStore_data();
    void rejectsWhatTheDeviceCannotStore();
    void parsesValueLists_data();
    void parsesValueLists();
    void rejectsMalformedValueLists_data();
    void rejectsMalformedValueLists();
    void imageFileForms_data();
    void imageFileForms();
    void savedImageLoadsBack();
};

void TestModuleImage::identifiesAsItsRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("byte2");
    QTest::addColumn<int>("byte3");
    QTest::addColumn<int>("devId");
    QTest::addColumn<int>("variant");
    QTest::newRow("row 0") << 0 << 0x00 << 0x00 << 0 << 0;
    QTest::newRow("row 1") << 1 << 0x00 << 0x40 << 0 << 4;
    QTest::newRow("row 2") << 2 << 0x01 << 0x40 << 1 << 4;
    QTest::newRow("row 3") << 3 << 0x00 << 0x41 << 256 << 4;
    QTest::newRow("row 4") << 4 << 0x02 << 0x40 << 2 << 4;
    QTest::newRow("row 5") << 5 << 0x03 << 0x40 << 3 << 4;
}

void TestModuleImage::identifiesAsItsRow()
{
    QFETCH(int, row);
    QFETCH(int, byte2);
    QFETCH(int, byte3);
    QFETCH(int, devId);
    QFETCH(int, variant);
    const auto module = Generate(row);
    QVERIFY(module);
    QCOMPARE(int(module->image[2]), byte2);
    QCOMPARE(int(module->image[3]), byte3);
    // The program's rule: id from the low nibble of byte 3 and byte 2, variant from the high nibble.
    QCOMPARE((module->image[3] & 15) * 256 + module->image[2], devId);
    QCOMPARE((module->image[3] & 240) / 16, variant);
    if (row == 3)
        QCOMPARE(int(module->image[4]), 250);
}

void TestModuleImage::checkValuesHold_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("defaultValues");
    for (int row = 0; row < sim::DeviceRowCount; ++row) {
        QTest::addRow("row %d, default values", row) << row << 250 << true;
        QTest::addRow("row %d, no values", row) << row << 250 << false;
    }
    QTest::newRow("row 3, count 62") << 3 << 62 << true;
    QTest::newRow("row 3, count 99") << 3 << 99 << true;
}

void TestModuleImage::checkValuesHold()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, defaultValues);
    const auto module = Generate(row, count, defaultValues ? std::nullopt : std::optional(QList<ModuleValue>{}));
    QVERIFY(module);
    const ModuleImage &image = module->image;
    if (row <= 1) {
        QVERIFY(LayoutASumHolds(image));
        return;
    }
    // Every record slot holds, also those a smaller count leaves undecoded.
    for (int i = 24; i < 1024; i += 4) {
        const bool holds = row == 2 || row == 3 ? NibbleSumHolds(&image[i]) : XorCheckHolds(&image[i]);
        QVERIFY2(holds, qPrintable(QStringLiteral("record at byte %1").arg(i)));
    }
}

void TestModuleImage::decodesToTheValuesItKeeps_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("records");
    QTest::newRow("row 0") << 0 << 250 << 511;
    QTest::newRow("row 1") << 1 << 250 << 511;
    QTest::newRow("row 2") << 2 << 250 << 250;
    QTest::newRow("row 3") << 3 << 250 << 250;
    QTest::newRow("row 3, count 62") << 3 << 62 << 248;
    QTest::newRow("row 3, count 99") << 3 << 99 << 198;
    QTest::newRow("row 4") << 4 << 250 << 250;
    QTest::newRow("row 5") << 5 << 250 << 250;
}

void TestModuleImage::decodesToTheValuesItKeeps()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(int, records);
    const auto module = Generate(row, count);
    QVERIFY(module);
    const QList<Decoded> decoded = DecodeAll(module->device.layout, module->image);
    QCOMPARE(decoded.size(), records);
    QCOMPARE(module->records.size(), records);
    const int firstRecord = module->device.layout == Layout::A ? 0 : 1;
    for (int i = 0; i < records; ++i) {
        const Decoded &d = decoded[i];
        const sim::ExpectedRecord &expected = module->records[i];
        const QByteArray where = QByteArray("record ") + QByteArray::number(firstRecord + i);
        QVERIFY2(expected.record == firstRecord + i, where);
        QVERIFY2(expected.valueMM == d.mm, where);
        QVERIFY2(expected.sign == d.sign, where);
        QVERIFY2(expected.flag.value_or(-1) == d.flag, where);
        QVERIFY2(expected.mark.value_or(-1) == d.mark, where);
        QVERIFY2(expected.nn.value_or(QString()) == d.nn, where);
        // values[k] is record k + 1 in every layout.
        const int valueIndex = firstRecord + i - 1;
        if (valueIndex < 0 || valueIndex >= module->values.size())
            continue;
        const ModuleValue &value = module->values[valueIndex];
        QVERIFY2(value.mm == d.mm, where);
        if (d.flag >= 0)
            QVERIFY2(value.flag == (d.flag == 1), where);
        QVERIFY2(value.corrected == (d.mark == 1), where);
        QVERIFY2(value.nn == (d.nn == "NN"), where);
    }
}

void TestModuleImage::encodesValuesInTheLayoutsUnits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<ModuleValue>>("values");
    QTest::addColumn<int>("firstByte");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("A: 5 mm, flag 1") << 0 << QList{Value(5)} << 4 << QByteArray("\x05\x00", 2);
    QTest::newRow("A: -1 mm, flag 0") << 0 << QList{Value(-1, false)} << 4 << QByteArray("\xFF\xFF");
    QTest::newRow("A: 8191 mm, second value") << 1 << QList{Value(0), Value(8191)} << 6 << QByteArray("\xFF\x1F");
    QTest::newRow("B: 1000 mm") << 2 << QList{Value(1000)} << 24 << QByteArray("\x10\x27\x00\x50", 4);
    QTest::newRow("B: -0.1 mm, flag 0") << 2 << QList{Value(-0.1, false)} << 24 << QByteArray("\xFF\xFF\x00\x21", 4);
    QTest::newRow("E: 1000 mm corrected") << 3 << QList{Value(1000, true, false, true)} << 24
                                          << QByteArray("\x10\x27\x00\x32", 4);
    QTest::newRow("C: -1 mm") << 4 << QList{Value(-1)} << 24 << QByteArray("\xFF\xFF\xFF\xF0");
    QTest::newRow("C: 1 mm, NN, flag 0") << 4 << QList{Value(1, false, true)} << 24
                                         << QByteArray("\x01\x00\x00\xD3", 4);
    QTest::newRow("D: 0.1 mm, flag 0, second value") << 5 << QList{Value(0), Value(0.1, false)} << 28
                                                     << QByteArray("\x01\x00\x00\xF1", 4);
}

void TestModuleImage::encodesValuesInTheLayoutsUnits()
{
    QFETCH(int, row);
    QFETCH(QList<ModuleValue>, values);
    QFETCH(int, firstByte);
    QFETCH(QByteArray, bytes);
    const auto module = Generate(row, 250, values);
    QVERIFY(module);
    const QByteArray stored(reinterpret_cast<const char *>(&module->image[firstByte]), bytes.size());
    QCOMPARE(stored.toHex(' '), bytes.toHex(' '));
    QCOMPARE(module->values, values);
}

void TestModuleImage::defaultValuesAreVaried_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    for (int row = 0; row < sim::DeviceRowCount; ++row)
        QTest::addRow("row %d", row) << row << 250;
    QTest::newRow("row 3, count 99") << 3 << 99;
}

void TestModuleImage::defaultValuesAreVaried()
{
    QFETCH(int, row);
    QFETCH(int, count);
    const auto module = Generate(row, count);
    QVERIFY(module);
    const QList<ModuleValue> &values = module->values;
    QCOMPARE(values, sim::DefaultValues(row, count));
    QCOMPARE(values.size(), sim::ValueCapacity(row, count));
    const Layout layout = module->device.layout;
    const auto any = [&](auto predicate) { return std::any_of(values.begin(), values.end(), predicate); };
    QVERIFY(any([](const ModuleValue &v) { return v.mm > 0; }));
    QVERIFY(any([](const ModuleValue &v) { return v.mm < 0; }));
    if (layout != Layout::E) {
        QVERIFY(any([](const ModuleValue &v) { return v.flag; }));
        QVERIFY(any([](const ModuleValue &v) { return !v.flag; }));
    }
    QCOMPARE(any([](const ModuleValue &v) { return v.nn; }), layout == Layout::C);
    QCOMPARE(any([](const ModuleValue &v) { return v.corrected; }), layout == Layout::E);
    const auto lastNonZero = std::find_if(values.rbegin(), values.rend(), [](const ModuleValue &v) { return v.mm != 0; });
    QVERIFY(lastNonZero != values.rend());
    QVERIFY2(lastNonZero != values.rbegin(), "the last value is not the last record");
    const auto zeroBeforeIt = std::find_if(values.begin(), lastNonZero.base() - 1, [](const ModuleValue &v) { return v.mm == 0; });
    QVERIFY2(zeroBeforeIt != lastNonZero.base() - 1, "zeros among the values");
}

void TestModuleImage::rejectsWhatTheDeviceCannotStore_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<ModuleValue>>("values");
    QTest::newRow("row 6") << 6 << 250 << QList<ModuleValue>{};
    QTest::newRow("row -1") << -1 << 250 << QList<ModuleValue>{};
    QTest::newRow("count 100") << 3 << 100 << QList<ModuleValue>{};
    QTest::newRow("511 values in layout A") << 0 << 250 << QList<ModuleValue>(511);
    QTest::newRow("199 values with count 99") << 3 << 99 << QList<ModuleValue>(199);
    QTest::newRow("tenths in whole mm") << 4 << 250 << QList{Value(12.5)};
    QTest::newRow("hundredths in tenths") << 2 << 250 << QList{Value(0.05)};
    QTest::newRow("above 14 bits") << 0 << 250 << QList{Value(8192)};
    QTest::newRow("below 14 bits") << 1 << 250 << QList{Value(-8193)};
    QTest::newRow("above 16 bits") << 2 << 250 << QList{Value(3276.8)};
    QTest::newRow("above 24 bits") << 4 << 250 << QList{Value(8388608)};
    QTest::newRow("NN outside layout C") << 2 << 250 << QList{Value(1, true, true)};
    QTest::newRow("corrected outside layout E") << 4 << 250 << QList{Value(1, true, false, true)};
    QTest::newRow("flag 0 in layout E") << 3 << 250 << QList{Value(1, false)};
    QTest::newRow("not a number") << 5 << 250 << QList{Value(std::nan(""))};
}

void TestModuleImage::rejectsWhatTheDeviceCannotStore()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QList<ModuleValue>, values);
    QString error;
    QVERIFY(!sim::GenerateModule({row, count, values}, &error));
    QVERIFY(!error.isEmpty());
}

void TestModuleImage::parsesValueLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<ModuleValue>>("values");
    QTest::newRow("empty") << "" << QList<ModuleValue>{};
    QTest::newRow("plain numbers") << "1000,-12.5,0,.3" << QList{Value(1000), Value(-12.5), Value(0), Value(0.3)};
    QTest::newRow("marks and blanks") << " 5r , 250N, 3.3c ,+7a, 1rn"
                                      << QList{Value(5, false), Value(250, true, true), Value(3.3, true, false, true),
                                               Value(7), Value(1, false, true)};
}

void TestModuleImage::parsesValueLists()
{
    QFETCH(QString, text);
    QFETCH(QList<ModuleValue>, values);
    QString error;
    const auto parsed = sim::ParseValueList(text, &error);
    QVERIFY2(parsed, qPrintable(error));
    QCOMPARE(*parsed, values);
}

void TestModuleImage::rejectsMalformedValueLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters for a number") << "12,abc";
    QTest::newRow("empty item") << "1,,2";
    QTest::newRow("unknown mark") << "12x";
    QTest::newRow("both flags") << "12ar";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("exponent") << "1e3";
}

void TestModuleImage::rejectsMalformedValueLists()
{
    QFETCH(QString, text);
    QString error;
    QVERIFY(!sim::ParseValueList(text, &error));
    QVERIFY(error.contains(QLatin1String("value")));
}

void TestModuleImage::imageFileForms_data()
{
    QByteArray raw(1024, '\0');
    for (int i = 0; i < raw.size(); ++i)
        raw[i] = char(i * 7 + 3);
    QByteArray spaced = "# a module image\n";
    for (int i = 0; i < raw.size(); ++i)
        spaced += raw.mid(i, 1).toHex() + (i % 16 == 15 ? "\n" : " ");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("image"); // empty: rejected
    QTest::newRow("raw bytes") << raw << raw;
    QTest::newRow("hex pairs with comment") << spaced << raw;
    QTest::newRow("hex without blanks, upper case") << raw.toHex().toUpper() << raw;
    QTest::newRow("too few pairs") << raw.left(1000).toHex(' ') << QByteArray();
    QTest::newRow("too many pairs") << (raw + raw.left(1)).toHex(' ') << QByteArray();
    QTest::newRow("not hex") << spaced.replace("0a", "0g") << QByteArray();
    QTest::newRow("odd digit") << ("1 " + raw.toHex(' ')) << QByteArray();
}

void TestModuleImage::imageFileForms()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, image);
    QString error;
    const auto loaded = sim::ImageFromFileContent(content, &error);
    if (image.isEmpty()) {
        QVERIFY(!loaded);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(loaded, qPrintable(error));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(loaded->data()), 1024), image);
}

void TestModuleImage::savedImageLoadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("module.bin"));
    const auto module = Generate(4);
    QVERIFY(module);
    QString error;
    QVERIFY2(sim::SaveImageFile(path, module->image, &error), qPrintable(error));
    QCOMPARE(QFileInfo(path).size(), 1024);
    const auto loaded = sim::LoadImageFile(path, &error);
    QVERIFY2(loaded, qPrintable(error));
    QVERIFY(*loaded == module->image);
    QVERIFY(!sim::LoadImageFile(dir.filePath(QStringLiteral("missing.bin")), &error));
    QVERIFY(error.contains(QLatin1String("missing.bin")));
}

QTEST_GUILESS_MAIN(TestModuleImage)
#include "test_moduleimage.moc"
