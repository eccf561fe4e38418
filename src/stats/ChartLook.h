// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QString>

class QPalette;
struct AppContext;

struct ChartColours
{
    QColor background;
    QColor text;
    QColor axis;
    QColor grid;
    QColor bar;
    QColor barEdge;
    QColor line;
    QColor centre;
    QColor controlLimit;
    QColor specification;
    QColor curve;
    QColor beyond;
    QColor run;

    // The colours of a window, light or dark.
    static ChartColours fromPalette(const QPalette &palette);
    // Black on white, for paper and image files.
    static ChartColours forPaper();
};

// The words the charts show, in the chosen language.
struct ChartTexts
{
    QString histogram;
    QString normalCurve;
    QString lsl, usl, nominal;
    QString individuals, movingRanges, subgroupMeans, subgroupRanges;
    QString centre, ucl, lcl;
    QString beyond, run;
    QString noValues;

    static ChartTexts fromLanguage(const AppContext &ctx);
};

// How the charts are drawn on one device.
struct ChartLook
{
    ChartColours colours = ChartColours::forPaper();
    ChartTexts texts;
    QFont font;
    // Device pixels per typographic point: 1 on a screen, the resolution
    // over 72 on paper; line widths and gaps are given in points.
    double unit = 1;
    QChar decimalChar = QLatin1Char('.');
    int valueDecimals = 3;
    QString valueUnit; // "mm", shown at the value axis

    double points(double size) const { return size * unit; }
    // A number with the decimal character of the values.
    QString number(double value, int decimals) const;
};
