// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QFrame;
class QLabel;
struct AppContext;

// The about window: product, version, notice and licence; any key or click closes it.
class frmSplash final : public QDialog
{
    Q_OBJECT
public:
    frmSplash(const AppContext &ctx, QWidget *parent = nullptr);

    QFrame *Frame1 = nullptr;
    QLabel *lblProductName = nullptr;
    QLabel *lblTrademark = nullptr;
    QLabel *lblSplash1 = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *lblCompanyProduct = nullptr;
    QLabel *lblVersion = nullptr;
    // The licence the program comes under, below the notice.
    QLabel *lblLicence = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
