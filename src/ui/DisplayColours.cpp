// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DisplayColours.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

void SetDisplayBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Base, Qt::black);
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

void SetDisplayColour(QWidget *widget, StatusColour colour)
{
    // VB colour 255 and 65280.
    const QColor shade = colour == StatusColour::Red ? QColor(255, 0, 0) : QColor(0, 255, 0);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, shade);
    palette.setColor(QPalette::Text, shade);
    widget->setPalette(palette);
}
