#include "ProductArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

QPixmap ProductPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    QLinearGradient background(0, 0, 0, s);
    background.setColorAt(0, QColor(0x1f, 0x5f, 0x9f));
    background.setColorAt(1, QColor(0x0d, 0x2f, 0x57));
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);

    // Gauge arc with ticks
    const QRectF dial(s * 0.16, s * 0.16, s * 0.68, s * 0.68);
    painter.setPen(QPen(QColor(0xf2, 0xf5, 0xf8), s * 0.05, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(dial, 30 * 16, 120 * 16);
    painter.setPen(QPen(QColor(0xf2, 0xf5, 0xf8), s * 0.02));
    const QPointF centre = dial.center();
    for (int tick = 0; tick <= 6; ++tick) {
        const qreal angle = qDegreesToRadians(30.0 + tick * 20.0);
        const QPointF outer(centre.x() + std::cos(angle) * s * 0.34, centre.y() - std::sin(angle) * s * 0.34);
        const QPointF inner(centre.x() + std::cos(angle) * s * 0.27, centre.y() - std::sin(angle) * s * 0.27);
        painter.drawLine(inner, outer);
    }
    painter.setPen(QPen(QColor(0xff, 0xb3, 0x00), s * 0.045, Qt::SolidLine, Qt::RoundCap));
    const qreal needle = qDegreesToRadians(65.0);
    painter.drawLine(centre, QPointF(centre.x() + std::cos(needle) * s * 0.3, centre.y() - std::sin(needle) * s * 0.3));

    // Measuring tape along the bottom
    const QRectF tape(s * 0.1, s * 0.66, s * 0.8, s * 0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xd5, 0x4f));
    painter.drawRoundedRect(tape, s * 0.03, s * 0.03);
    painter.setPen(QPen(QColor(0x33, 0x33, 0x33), qMax(1.0, s * 0.012)));
    for (int mark = 1; mark < 16; ++mark) {
        const qreal x = tape.left() + tape.width() * mark / 16.0;
        const qreal length = (mark % 4 == 0) ? tape.height() * 0.6 : tape.height() * 0.3;
        painter.drawLine(QPointF(x, tape.top()), QPointF(x, tape.top() + length));
    }
    return pixmap;
}

QString CopyrightNotice(int year)
{
    return QStringLiteral("Copyright \u00A9 %1 Tavo Connect team. All rights reserved.").arg(year);
}

QString TrademarkNotice()
{
    return QStringLiteral("Tavo\u00AE and Lumo\u00AE instruments");
}

QString CompanyProductText()
{
    return QStringLiteral("Measuring instrument interface");
}
