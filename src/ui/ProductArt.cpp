// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProductArt.h"

#include "AppContext.h"
#include "WindowParts.h"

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

QPixmap OfflineModePicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // A memory module with its contact pins
    const QRectF chip(s * 0.14, s * 0.12, s * 0.72, s * 0.46);
    painter.setPen(QPen(QColor(0x0d, 0x2f, 0x57), s * 0.03));
    painter.setBrush(QColor(0x1f, 0x5f, 0x9f));
    painter.drawRoundedRect(chip, s * 0.05, s * 0.05);
    painter.setPen(QPen(QColor(0xd9, 0xa4, 0x1a), s * 0.035, Qt::SolidLine, Qt::FlatCap));
    for (int pin = 0; pin < 6; ++pin) {
        const qreal x = chip.left() + chip.width() * (pin + 0.5) / 6;
        painter.drawLine(QPointF(x, chip.bottom()), QPointF(x, chip.bottom() + s * 0.07));
    }
    painter.setPen(QPen(QColor(0xf2, 0xf5, 0xf8), s * 0.025));
    painter.drawText(chip, Qt::AlignCenter, QStringLiteral("1024"));

    // Arrow down into the PC
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xb3, 0x00));
    QPainterPath arrow;
    arrow.moveTo(s * 0.43, s * 0.68);
    arrow.lineTo(s * 0.57, s * 0.68);
    arrow.lineTo(s * 0.57, s * 0.78);
    arrow.lineTo(s * 0.68, s * 0.78);
    arrow.lineTo(s * 0.5, s * 0.96);
    arrow.lineTo(s * 0.32, s * 0.78);
    arrow.lineTo(s * 0.43, s * 0.78);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    return pixmap;
}

QPixmap OnlineModePicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // A display showing a live reading
    const QRectF display(s * 0.08, s * 0.14, s * 0.84, s * 0.6);
    painter.setPen(QPen(QColor(0x0d, 0x2f, 0x57), s * 0.03));
    painter.setBrush(QColor(0x10, 0x24, 0x3a));
    painter.drawRoundedRect(display, s * 0.06, s * 0.06);
    QPainterPath wave;
    for (int step = 0; step <= 40; ++step) {
        const qreal x = display.left() + display.width() * (0.08 + 0.84 * step / 40.0);
        const qreal y = display.center().y() - std::sin(step / 40.0 * 2 * M_PI * 1.5) * display.height() * 0.28;
        if (step == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x4c, 0xd9, 0x64), s * 0.04, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(wave);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xb3, 0x00));
    painter.drawEllipse(QPointF(display.right() - display.width() * 0.08, display.center().y() + display.height() * 0.28),
                        s * 0.05, s * 0.05);
    // Stand
    painter.setBrush(QColor(0x0d, 0x2f, 0x57));
    painter.drawRect(QRectF(s * 0.44, s * 0.74, s * 0.12, s * 0.12));
    painter.drawRoundedRect(QRectF(s * 0.28, s * 0.86, s * 0.44, s * 0.06), s * 0.02, s * 0.02);
    return pixmap;
}

QString CopyrightNotice(const AppContext &ctx, int year)
{
    return Caption(ctx, 929, QStringLiteral("Copyright \u00A9 %1 Tavo Connect developers"))
        .replace(QStringLiteral("%1"), QString::number(year));
}

QString LicenceNotice(const AppContext &ctx)
{
    // The notice stays in English when no language module could be loaded.
    const QString licence = ctx.Text(937).isEmpty()
                                ? QStringLiteral("Free software under the GNU General Public License, version 3 or later.")
                                : ctx.Text(937);
    const QString warranty = ctx.Text(938).isEmpty()
                                 ? QStringLiteral("It comes with ABSOLUTELY NO WARRANTY; see the licence for the details.")
                                 : ctx.Text(938);
    return licence + QLatin1Char('\n') + warranty;
}

QString TrademarkNotice(const AppContext &ctx)
{
    return Caption(ctx, 934, QStringLiteral("Tavo\u00AE and Lumo\u00AE instruments"));
}

QString CompanyProductText(const AppContext &ctx)
{
    return Caption(ctx, 928, QStringLiteral("Measuring instrument interface"));
}
