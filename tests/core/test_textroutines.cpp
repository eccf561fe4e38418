// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextRoutines.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

class TestTextRoutines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatFixed_data();
    void formatFixed();
    void formatFixedIgnoresTheSystemSeparators();
    void roundHalfEvenText_data();
    void roundHalfEvenText();
    void replaceText_data();
    void replaceText();
    void directoryOfPath_data();
    void directoryOfPath();
    void extensionOfName_data();
    void extensionOfName();
    void quoteForMessage_data();
    void quoteForMessage();
    void leadingNumber_data();
    void leadingNumber();
};

void TestTextRoutines::formatFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("decimalChar");
    QTest::addColumn<QString>("thousandsChar");
    QTest::addColumn<QString>("expected");

    const QString none;
    QTest::newRow("comma, rounded to two places") << 12.3456 << 4 << 2 << "," << none << "  12,35";
    QTest::newRow("negative: sign before the first digit") << -12.3456 << 4 << 2 << "," << none << " -12,35";
    QTest::newRow("zero without decimals is all blank") << 0.0 << 3 << 0 << "." << none << "   ";
    QTest::newRow("zero integer part is blank") << 0.5 << 3 << 1 << "." << none << "   .5";
    QTest::newRow("half to even: 2.5 -> 2") << 2.5 << 2 << 0 << "." << none << " 2";
    QTest::newRow("half to even: 3.5 -> 4") << 3.5 << 2 << 0 << "." << none << " 4";
    QTest::newRow("half to even: -2.5 -> -2") << -2.5 << 2 << 0 << "." << none << "-2";
    QTest::newRow("exact tie 0.125 -> 0.12") << 0.125 << 2 << 2 << "." << none << "  .12";
    QTest::newRow("0.135 lies above the tie") << 0.135 << 2 << 2 << "." << none << "  .14";
    QTest::newRow("negative below one") << -0.5 << 3 << 1 << "." << none << "  -.5";
    QTest::newRow("negative rounding to zero has no sign") << -0.04 << 3 << 1 << "." << none << "   .0";
    QTest::newRow("negative whole number") << -3.0 << 4 << 0 << "." << none << "  -3";
    QTest::newRow("value list width 8") << 1234.56 << 8 << 1 << "," << none << "    1234,6";
    QTest::newRow("narrow width keeps the last digits") << 12.0 << 1 << 0 << "." << none << "2";
    QTest::newRow("integer part wider than width") << 999999.999 << 5 << 2 << "." << none << "00000.00";
    QTest::newRow("thousands point, decimal comma") << 1234.5 << 8 << 1 << "," << "." << "   1.234,5";
    QTest::newRow("thousands comma, decimal point") << 1234.5 << 8 << 1 << "." << "," << "   1,234.5";
    QTest::newRow("negative with thousands") << -1234.5 << 8 << 1 << "." << "," << "  -1,234.5";
    QTest::newRow("thousands below one thousand") << 12.5 << 5 << 1 << "," << "." << "   12,5";
    QTest::newRow("protocol value without decimals") << 12.0 << 5 << 0 << "," << "." << "   12";
    QTest::newRow("large group count") << 1234567.0 << 12 << 0 << "." << "," << "   1,234,567";
}

void TestTextRoutines::formatFixed()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(QString, decimalChar);
    QFETCH(QString, thousandsChar);
    QFETCH(QString, expected);
    QCOMPARE(FormatFixed(value, width, decimals, decimalChar, thousandsChar), expected);
}

void TestTextRoutines::formatFixedIgnoresTheSystemSeparators()
{
    for (const QLocale &locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        QLocale::setDefault(locale);
        QCOMPARE(FormatFixed(1234.5, 8, 1, QStringLiteral(","), QStringLiteral(".")), QStringLiteral("   1.234,5"));
        QCOMPARE(FormatFixed(1234.5, 8, 1, QStringLiteral("."), QStringLiteral(",")), QStringLiteral("   1,234.5"));
        QCOMPARE(FormatFixed(-12.3456, 4, 2, QStringLiteral("."), QString()), QStringLiteral(" -12.35"));
    }
    QLocale::setDefault(QLocale::c());
}

void TestTextRoutines::roundHalfEvenText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tie to even, down") << 2.5 << 0 << "2";
    QTest::newRow("tie to even, up") << 3.5 << 0 << "4";
    QTest::newRow("exact binary tie 0.125") << 0.125 << 2 << "0.12";
    QTest::newRow("exact binary tie 0.375") << 0.375 << 2 << "0.38";
    QTest::newRow("0.135 lies above the tie") << 0.135 << 2 << "0.14";
    QTest::newRow("0.145 lies below the tie") << 0.145 << 2 << "0.14";
    QTest::newRow("negative tie") << -2.5 << 0 << "-2";
    QTest::newRow("negative rounding to zero has no sign") << -0.004 << 2 << "0.00";
    QTest::newRow("negative zero") << -0.0 << 1 << "0.0";
    QTest::newRow("not a number reads as zero") << std::numeric_limits<double>::quiet_NaN() << 2 << "0.00";
    QTest::newRow("infinity reads as zero") << -std::numeric_limits<double>::infinity() << 0 << "0";
    QTest::newRow("decimals beyond 17 are 17") << 0.1 << 40 << "0.10000000000000001";
    QTest::newRow("negative decimals are none") << 12.7 << -3 << "13";
    // The C library prints the exact binary value.
    QTest::newRow("the largest double keeps all 309 digits")
        << std::numeric_limits<double>::max() << 1 << QString::asprintf("%.1f", std::numeric_limits<double>::max());
    QTest::newRow("the smallest double") << std::numeric_limits<double>::denorm_min() << 17 << "0.00000000000000000";
}

void TestTextRoutines::roundHalfEvenText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(RoundHalfEvenText(value, decimals), expected);
}

void TestTextRoutines::replaceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    QTest::newRow("language line with two markers") << "Line one#13Line two#13end" << "#13" << "\r" << "Line one\rLine two\rend";
    QTest::newRow("equal ignoring case: unchanged") << "banana" << "a" << "A" << "banana";
    QTest::newRow("case-insensitive find") << "Hello World" << "world" << "There" << "Hello There";
    QTest::newRow("every occurrence, any case") << "AbcABCabc" << "abc" << "-" << "---";
    QTest::newRow("inserted text is not searched again") << "aaa" << "a" << "aa" << "aaaaaa";
    QTest::newRow("removal") << "+12.34 mm" << "MM" << "" << "+12.34 ";
    QTest::newRow("comma to point") << "2,5" << "," << "." << "2.5";
    QTest::newRow("empty find returns the text") << "text" << "" << "x" << "text";
    QTest::newRow("all empty") << "" << "" << "" << "";
    QTest::newRow("spaces to semicolons") << "00001 +12.34 mm" << " " << ";" << "00001;+12.34;mm";
}

void TestTextRoutines::replaceText()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceText(text, find, replacement), expected);
}

void TestTextRoutines::directoryOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two separators") << "/data/logs/run.csv" << "/data/logs/";
    QTest::newRow("bare file name") << "Monitoring.csv" << "";
    QTest::newRow("root") << "/tool" << "/";
    QTest::newRow("trailing separator") << "/data/" << "/data/";
    QTest::newRow("empty") << "" << "";
#ifdef Q_OS_WIN
    QTest::newRow("backslashes") << "C:\\data\\logs\\run.csv" << "C:\\data\\logs\\";
#else
    QTest::newRow("backslash is a file name character") << "C:\\data\\run.csv" << "";
#endif
}

void TestTextRoutines::directoryOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(DirectoryOfPath(path), expected);
}

void TestTextRoutines::extensionOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two dots") << "values.2026.csv" << "csv";
    QTest::newRow("no dot") << "Monitoring" << "";
    QTest::newRow("trailing dot") << "Monitoring." << "";
    QTest::newRow("dot only in the folder") << "/data/run.d/Monitoring" << "";
    QTest::newRow("path with extension") << "/data/run.d/Monitoring.log" << "log";
    QTest::newRow("empty") << "" << "";
}

void TestTextRoutines::extensionOfName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(ExtensionOfName(name), expected);
}

void TestTextRoutines::quoteForMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    const QString x79(79, QLatin1Char('x'));
    const QString head(39, QLatin1Char('a'));
    const QString tail(40, QLatin1Char('z'));
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("short stays") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("empty stays") << "" << "";
    QTest::newRow("exactly a line stays") << x79 + "y" << x79 + "y";
    QTest::newRow("one more: the middle goes") << head + "MIDDLE" + tail << head + ellipsis + tail;
    QTest::newRow("1 MB") << head + QString(1 << 20, QLatin1Char('m')) + tail << head + ellipsis + tail;
    QTest::newRow("control characters shown")
        << QStringLiteral("/dev/ttyS3") + QChar(0) + "\r\n\t" << QStringLiteral("/dev/ttyS3") + QString(4, QChar(0xFFFD));
    QTest::newRow("a pair of UTF-16 units is never cut")
        << QString(38, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(100, QLatin1Char('m')) + tail
        << QString(38, QLatin1Char('a')) + ellipsis + tail;
}

void TestTextRoutines::quoteForMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteForMessage(text), quoted);
    QVERIFY(QuoteForMessage(text).size() <= MessageQuoteLength);
}

void TestTextRoutines::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("found");

    QTest::newRow("value with unit") << "+012.3 mm " << 12.3 << true;
    QTest::newRow("blanks and sign") << " \t-20.2" << -20.2 << true;
    QTest::newRow("stops at a second point") << "1.2.3" << 1.2 << true;
    QTest::newRow("no digit before the point") << ".5" << 0.5 << true;
    QTest::newRow("comma is no decimal point") << "2,5" << 2.0 << true;
    QTest::newRow("exponent") << "1.5e3 s" << 1500.0 << true;
    QTest::newRow("exponent with d and sign") << "25D-1" << 2.5 << true;
    QTest::newRow("e without digits is a unit") << "5em" << 5.0 << true;
    QTest::newRow("sign alone") << "-" << 0.0 << false;
    QTest::newRow("point alone") << "." << 0.0 << false;
    QTest::newRow("word") << "abc" << 0.0 << false;
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("non-ASCII digits are no digits") << QString::fromUtf8("\u0663") << 0.0 << false;
    QTest::newRow("more digits than a double holds") << QString(400, QLatin1Char('9')) << HUGE_VAL << true;
    QTest::newRow("and below") << "-1e999" << -HUGE_VAL << true;
}

void TestTextRoutines::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, found);
    bool read = !found;
    QCOMPARE(LeadingNumber(text, &read), value);
    QCOMPARE(read, found);
}

QTEST_GUILESS_MAIN(TestTextRoutines)
#include "test_textroutines.moc"
