// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DisplayTextFit.h"
#include "PaddedHeading.h"
#include "ScreenPlacement.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTest>

class TestScreenPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largeDisplayFrame_data();
    void largeDisplayFrame();
    void fitFrameInto();
    void displayText_data();
    void displayText();
    void headingParts_data();
    void headingParts();
};

void TestScreenPlacement::largeDisplayFrame_data()
{
    QTest::addColumn<QRect>("online");
    QTest::addColumn<QSize>("own");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("sizeChosen");
    QTest::addColumn<QRect>("coverable");
    QTest::addColumn<QRect>("expected");
    const QRect big(0, 0, 1280, 1024);
    const QRect small(0, 0, 1024, 768);
    QTest::newRow("room above: bottom edge on the online window's top")
        << QRect(100, 300, 800, 400) << QSize(640, 160) << big << false << QRect() << QRect(100, 140, 640, 160);
    QTest::newRow("near the top of the screen: below")
        << QRect(100, 50, 800, 400) << QSize(640, 160) << big << false << QRect() << QRect(100, 450, 640, 160);
    QTest::newRow("an area that starts lower: below")
        << QRect(100, 140, 800, 400) << QSize(640, 160) << QRect(0, 30, 1280, 994) << false << QRect() << QRect(100, 540, 640, 160);
    QTest::newRow("no full room: the usual size takes the larger room")
        << QRect(140, 150, 1000, 724) << QSize(640, 185) << big << false << QRect() << QRect(140, 0, 640, 150);
    QTest::newRow("no full room, the user's size: over the lower part")
        << QRect(140, 150, 1000, 724) << QSize(640, 185) << big << true << QRect() << QRect(140, 839, 640, 185);
    QTest::newRow("1024x768 filled: bottom of the screen, clear of the title bar")
        << QRect(10, 20, 1004, 740) << QSize(644, 189) << small << false << QRect() << QRect(10, 579, 644, 189);
    QTest::newRow("1024x768 filled, a picture to cover: over it, cut to it")
        << QRect(10, 20, 1004, 740) << QSize(644, 189) << small << false << QRect(450, 110, 550, 560)
        << QRect(450, 295, 550, 189);
    QTest::newRow("1024x768 filled, only the value box to cover: over it, cut to it")
        << QRect(10, 20, 1004, 740) << QSize(644, 189) << small << false << QRect(22, 141, 418, 64)
        << QRect(22, 141, 418, 64);
    QTest::newRow("taller than the screen: cut, below the title bar")
        << QRect(0, 0, 1024, 768) << QSize(640, 900) << small << false << QRect() << QRect(0, 24, 640, 744);
    QTest::newRow("online window partly off the left edge")
        << QRect(-50, 300, 800, 400) << QSize(640, 160) << big << false << QRect() << QRect(0, 140, 640, 160);
    QTest::newRow("online window near the right edge")
        << QRect(900, 300, 300, 400) << QSize(640, 160) << big << false << QRect() << QRect(640, 140, 640, 160);
    QTest::newRow("wider than the screen: cut to it")
        << QRect(0, 300, 800, 400) << QSize(1500, 160) << small << false << QRect() << QRect(0, 140, 1024, 160);
}

void TestScreenPlacement::largeDisplayFrame()
{
    QFETCH(QRect, online);
    QFETCH(QSize, own);
    QFETCH(QRect, available);
    QFETCH(bool, sizeChosen);
    QFETCH(QRect, coverable);
    QFETCH(QRect, expected);
    LargeDisplayRequest request;
    request.online = online;
    request.onlineTitle = 24;
    request.own = own;
    request.available = available;
    request.sizeChosen = sizeChosen;
    request.coverable = coverable;
    const QRect frame = LargeDisplayFrame(request);
    QCOMPARE(frame, expected);
    QVERIFY(available.contains(frame));
    // Never over the online window's title bar.
    QVERIFY(!frame.intersects(QRect(online.left(), online.top(), online.width(), 24)));
}

void TestScreenPlacement::fitFrameInto()
{
    QCOMPARE(FitFrameInto(QSize(800, 600), QRect(0, 0, 1024, 768)), QRect(112, 84, 800, 600));
    QCOMPARE(FitFrameInto(QSize(1100, 900), QRect(0, 20, 1024, 748)), QRect(0, 20, 1024, 748));
}

void TestScreenPlacement::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("fits");
    QTest::newRow("ordinary value") << "+0012.34 mm" << 600 << true;
    QTest::newRow("empty") << "" << 600 << true;
    QTest::newRow("48 characters shrink to fit") << QString(48, QLatin1Char('8')) << 600 << true;
    QTest::newRow("too long even in small type") << QString(400, QLatin1Char('8')) << 600 << false;
}

void TestScreenPlacement::displayText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, fits);
    QFont font(QStringLiteral("Liberation Mono"));
    font.setBold(true);
    const QString typical = QStringLiteral("A+ -12.345,6 mm ");
    const DisplayTextFit fit = FitDisplayText(font, text, typical, QSize(width, 140), 98, 12);
    QCOMPARE(fit.fits, fits);
    QVERIFY(fit.pixelSize >= 12 && fit.pixelSize <= 98);
    font.setPixelSize(fit.pixelSize);
    if (fits)
        QVERIFY(QFontMetricsF(font).horizontalAdvance(text) <= width);
    else
        QCOMPARE(fit.pixelSize, 12);
    // An ordinary value gets the size of the typical one: the digits keep one size.
    const DisplayTextFit ordinary = FitDisplayText(font, QStringLiteral("+1.0 mm"), typical, QSize(width, 140), 98, 12);
    const DisplayTextFit wide = FitDisplayText(font, QStringLiteral("A+ -12.345,6 mm"), typical, QSize(width, 140), 98, 12);
    QCOMPARE(ordinary.pixelSize, wide.pixelSize);
}

void TestScreenPlacement::headingParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("German limit") << "Obergrenze       Aktion" << QStringList{"Obergrenze", "Aktion"};
    QTest::newRow("words kept together") << "Action: fault begins       Action: fault ends"
                                         << QStringList{"Action: fault begins", "Action: fault ends"};
    QTest::newRow("no gap") << "Upper limit Action" << QStringList{"Upper limit Action"};
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("blanks around") << "  Limit   Action  " << QStringList{"Limit", "Action"};
}

void TestScreenPlacement::headingParts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(HeadingParts(text), parts);
}

QTEST_MAIN(TestScreenPlacement)
#include "test_screenplacement.moc"
