// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A list line's value as the plot reads it: the line forms of the three
// online protocols (receiver and series) and of the offline value list.
#include "ListTrendFeed.h"
#include "MeasurementLine.h"
#include "ValueTextNumber.h"

#include <QTest>

#include <cmath>

namespace {

const QString Stamp = QStringLiteral("2026-03-08 16:06:09");

QString Line(const QString &valueText)
{
    return ListLine(12, valueText, Stamp);
}

} // namespace

class TestTrendValues : public QObject
{
    Q_OBJECT

private slots:
    void onlineLines_data();
    void onlineLines();
    void valueListLines_data();
    void valueListLines();
    void lineWithoutStampHasNoValue();
};

void TestTrendValues::onlineLines_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("decimalChar");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");

    const QString p1 = QStringLiteral("Protokoll_1");
    const QString p2 = QStringLiteral("Protokoll_2");
    const QString p3 = QStringLiteral("Protokoll_3");
    const QString comma = QStringLiteral(",");
    const QString point = QStringLiteral(".");
    // Protocol 1 passes the instrument's text through, a blank before "mm".
    QTest::newRow("p1 value") << p1 << comma << point << Line("+12.34 mm") << true << 12.34 << "mm";
    QTest::newRow("p1 simulator form") << p1 << comma << point << Line("+0012.50 mm") << true << 12.5 << "mm";
    QTest::newRow("p1 negative") << p1 << comma << point << Line("-0.250 mm") << true << -0.25 << "mm";
    QTest::newRow("p1 inches") << p1 << comma << point << Line("123.45 in") << true << 123.45 << "in";
    QTest::newRow("p1 instrument with comma") << p1 << point << comma << Line("+12,34 mm") << true << 12.34 << "mm";
    QTest::newRow("p1 empty value") << p1 << comma << point << Line("") << false << 0.0 << "";
    QTest::newRow("p1 not a value") << p1 << comma << point << Line("TAVO READY") << false << 0.0 << "";
    QTest::newRow("p1 firmware line") << p1 << comma << point << Line("Firmware V2.01") << false << 0.0 << "";
    QTest::newRow("p1 two points") << p1 << comma << point << Line("12.3.4 mm") << false << 0.0 << "";
    QTest::newRow("p1 a time") << p1 << comma << point << Line("12:30") << false << 0.0 << "";
    // Protocol 2 values reach the list through the series, always with ".".
    QTest::newRow("p2 series line, settings with comma")
        << p2 << comma << point << DeviceListLine(3, "+012.3 mm ", Stamp) << true << 12.3 << "mm";
    QTest::newRow("p2 series line negative")
        << p2 << point << comma << DeviceListLine(4, "-000.5 mm ", Stamp) << true << -0.5 << "mm";
    QTest::newRow("p2 request line") << p2 << comma << point << Line("+123.4 mm ") << true << 123.4 << "mm";
    // Protocol 3: prefix with the sign, then the settings' characters.
    QTest::newRow("p3 comma") << p3 << comma << point << Line("A+    12,5 mm") << true << 12.5 << "mm";
    QTest::newRow("p3 sign in prefix") << p3 << comma << point << Line("A-     3,2 mm") << true << -3.2 << "mm";
    QTest::newRow("p3 no leading zero") << p3 << comma << point << Line("B+      ,8 mm") << true << 0.8 << "mm";
    QTest::newRow("p3 sign in number") << p3 << comma << point << Line("A     -1,2 mm") << true << -1.2 << "mm";
    QTest::newRow("p3 thousands point") << p3 << comma << point << Line("A+  1.234,5 mm") << true << 1234.5 << "mm";
    QTest::newRow("p3 thousands comma") << p3 << point << comma << Line("A+ 123,456.5 mm") << true << 123456.5 << "mm";
    QTest::newRow("p3 without thousands (/NOKDOT)") << p3 << comma << "" << Line("A+ 123456,5 mm") << true << 123456.5 << "mm";
    QTest::newRow("p3 integer") << p3 << comma << point << Line("A+    13 mm") << true << 13.0 << "mm";
    QTest::newRow("p3 passed unchanged") << p3 << comma << point << Line("A+12.5in") << false << 0.0 << "";
    QTest::newRow("p3 mm first, no number") << p3 << comma << point << Line("mm       mm") << false << 0.0 << "";
}

void TestTrendValues::onlineLines()
{
    QFETCH(QString, protocol);
    QFETCH(QString, decimalChar);
    QFETCH(QString, thousands);
    QFETCH(QString, line);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    QFETCH(QString, unit);

    StampReader stamps;
    const LinePoint point =
        OnlineLinePoint(line, ValueTextNumber::ForOnlineProtocol(ProtocolFromSetting(protocol), decimalChar, thousands), stamps);
    QCOMPARE(point.x, double(QDateTime::fromString(Stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toMSecsSinceEpoch()));
    QCOMPARE(point.y.has_value(), isNumber);
    if (isNumber) {
        QCOMPARE(*point.y, value);
        QCOMPARE(point.unit, unit);
    }
}

void TestTrendValues::valueListLines_data()
{
    QTest::addColumn<int>("Dezimalpunkt");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("value");

    QTest::newRow("DevID 1 mm comma") << 1 << "007  -      12,3 mm" << 7 << -12.3;
    QTest::newRow("DevID 3 metres point") << 0 << "012     +    1.250 m" << 12 << 1.25;
    QTest::newRow("DevID 256 corrected value") << 1 << "003  +       5,0 mm    korr. Wert" << 3 << 5.0;
    QTest::newRow("DevID 2 metres with NN") << 0 << "004  +      12.000 m              NN" << 4 << 12.0;
    QTest::newRow("DevID 0 identification line") << 1 << "000  +       513 mm" << 0 << 513.0;
    QTest::newRow("inches") << 0 << "010  -    0.49 in" << 10 << -0.49;
}

void TestTrendValues::valueListLines()
{
    QFETCH(int, Dezimalpunkt);
    QFETCH(QString, line);
    QFETCH(int, position);
    QFETCH(double, value);

    const LinePoint point = ValueListLinePoint(line, ValueTextNumber::ForValueList(Dezimalpunkt));
    QCOMPARE(point.x, double(position));
    QVERIFY(point.y.has_value());
    QCOMPARE(*point.y, value);
}

// A damaged line is left out, never guessed at.
void TestTrendValues::lineWithoutStampHasNoValue()
{
    const ValueTextNumber reader = ValueTextNumber::ForOnlineProtocol(TelegramProtocol::Protocol1, ",", ".");
    StampReader stamps;
    QVERIFY(!OnlineLinePoint(QStringLiteral("garbage"), reader, stamps).y);
    QVERIFY(!OnlineLinePoint(QStringLiteral("00001 +12.34 mm 2026-13-45 09:10:11"), reader, stamps).y);
    QVERIFY(!OnlineLinePoint(QStringLiteral("00001 +12.34 mm 2026-03-08 24:10:11"), reader, stamps).y);
    QVERIFY(!ValueListLinePoint(QStringLiteral("ab  +   12 mm"), ValueTextNumber::ForValueList(1)).y);
}

QTEST_GUILESS_MAIN(TestTrendValues)
#include "test_trendvalues.moc"
