// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScreenPlacement.h"

#include <algorithm>

namespace {

int ClampedLeft(int left, int width, const QRect &area)
{
    return std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - width));
}

} // namespace

QRect LargeDisplayFrame(const LargeDisplayRequest &request)
{
    const QRect &area = request.available;
    const QRect &online = request.online;
    QSize size = request.own.boundedTo(area.size());
    const int left = ClampedLeft(online.left(), size.width(), area);

    const int roomAbove = online.top() - area.top();
    const int roomBelow = area.bottom() - online.bottom();
    if (size.height() <= roomAbove)
        return {QPoint(left, online.top() - size.height()), size};
    if (size.height() <= roomBelow)
        return {QPoint(left, online.bottom() + 1), size};

    if (!request.sizeChosen && std::max(roomAbove, roomBelow) >= request.minHeight) {
        size.setHeight(std::max(roomAbove, roomBelow));
        if (roomAbove >= roomBelow)
            return {QPoint(left, online.top() - size.height()), size};
        return {QPoint(left, online.bottom() + 1), size};
    }

    if (request.coverable.isValid()) {
        const QRect room = request.coverable.intersected(area);
        const QSize fitted = request.sizeChosen ? size : size.boundedTo(room.size());
        const QRect centred(QPoint(room.left() + (room.width() - fitted.width()) / 2,
                                   room.top() + (room.height() - fitted.height()) / 2),
                            fitted);
        return centred.translated(std::min(0, area.right() - centred.right()), std::min(0, area.bottom() - centred.bottom()));
    }

    // Over the online window's lower part, never over its title bar.
    const int lowest = online.top() + request.onlineTitle;
    int top = area.bottom() + 1 - size.height();
    if (top < lowest) {
        top = std::min(lowest, area.bottom());
        size.setHeight(area.bottom() + 1 - top);
    }
    return {QPoint(left, top), size};
}

QRect FitFrameInto(const QSize &frame, const QRect &available)
{
    const QSize size = frame.boundedTo(available.size());
    return {QPoint(available.left() + (available.width() - size.width()) / 2,
                   available.top() + (available.height() - size.height()) / 2),
            size};
}
