// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <map>

namespace {

constexpr std::array<int, 7> PreparedSizes{16, 24, 32, 48, 64, 128, 256};

class PreparedIconEngine final : public QIconEngine
{
public:
    QIconEngine *clone() const override { return new PreparedIconEngine(*this); }
    QString key() const override { return QStringLiteral("PreparedIconEngine"); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const QSize wanted = size * scale;
        // The smallest picture that covers the size, else the largest.
        int chosen = PreparedSizes.back();
        for (const int side : PreparedSizes) {
            if (side >= wanted.width() && side >= wanted.height()) {
                chosen = side;
                break;
            }
        }
        QPixmap &picture = m_loaded[chosen];
        if (picture.isNull())
            picture.load(QStringLiteral(":/icons/tavo-connect-%1.png").arg(chosen));
        if (picture.size() == wanted || wanted.isEmpty())
            return picture;
        return picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : PreparedSizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

private:
    std::map<int, QPixmap> m_loaded;
};

} // namespace

QIcon PreparedProgramIcon()
{
    return QIcon(new PreparedIconEngine);
}
