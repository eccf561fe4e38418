// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramIcon.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

class TestProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    void preparedPicturesAreTheSvg_data();
    void preparedPicturesAreTheSvg();
    void otherSizesAreScaled();
};

void TestProgramIcon::preparedPicturesAreTheSvg_data()
{
    QTest::addColumn<int>("side");
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d px", side) << side;
}

// The pictures were made from the SVG; a changed SVG needs them made again.
void TestProgramIcon::preparedPicturesAreTheSvg()
{
    QFETCH(int, side);
    const QIcon icon = PreparedProgramIcon();
    QVERIFY(icon.availableSizes().contains(QSize(side, side)));

    QSvgRenderer svg(QStringLiteral(":/icons/tavo-connect.svg"));
    QVERIFY(svg.isValid());
    QImage expected(side, side, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    QPainter painter(&expected);
    svg.render(&painter, QRectF(0, 0, side, side));
    painter.end();

    const QImage shown = icon.pixmap(QSize(side, side), 1.0).toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
}

void TestProgramIcon::otherSizesAreScaled()
{
    const QIcon icon = PreparedProgramIcon();
    QCOMPARE(icon.pixmap(QSize(20, 20), 1.0).size(), QSize(20, 20));
    QCOMPARE(icon.pixmap(QSize(40, 40), 2.0).deviceIndependentSize(), QSizeF(40, 40));
    QCOMPARE(icon.pixmap(QSize(512, 512), 1.0).size(), QSize(512, 512));
}

QTEST_MAIN(TestProgramIcon)
#include "test_programicon.moc"
