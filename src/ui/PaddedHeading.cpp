// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PaddedHeading.h"

#include <QRegularExpression>

QStringList HeadingParts(const QString &text)
{
    static const QRegularExpression Gap(QStringLiteral(" {2,}"));
    QStringList parts = text.trimmed().split(Gap, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        parts.append(QString());
    return parts;
}
