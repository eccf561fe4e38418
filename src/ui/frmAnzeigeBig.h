// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;

// The large display: the current value in type readable across a room. The
// type follows the window's size, never the other way round. Give it the
// online window as parent: it stays above that window, never above dialogs.
class frmAnzeigeBig final : public QWidget
{
    Q_OBJECT
public:
    explicit frmAnzeigeBig(QWidget *parent = nullptr);

    // Puts the window above the online window, or below it, inside the
    // screen's available area and clear of the online window's title bar;
    // caption and text as given. Where there is no room beside it, the
    // display may cover `coverable` (screen coordinates), when valid.
    void placeBeside(const QWidget &online, const QString &caption, const QString &valueText,
                     const QRect &coverable = QRect());
    // The value shown, in the largest type that fits.
    void showValue(const QString &valueText);

    QLabel *lblAnzeigeBig = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitFont();

    // The user resized the window: placing it keeps that size.
    bool m_sizeChosen = false;
    bool m_placing = false;
};
