// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QToolButton;
struct AppContext;
class AppWindows;

// The mode chooser: offline (memory module) or online (live values).
class frmModus final : public QWidget
{
    Q_OBJECT
public:
    frmModus(AppContext &ctx, AppWindows &windows);

    QLabel *lblProductName = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *lblTrademark = nullptr;
    QLabel *lblCompanyProduct = nullptr;
    std::array<QLabel *, 3> lblModus{};
    QFrame *Frame1 = nullptr;
    QLabel *Image1 = nullptr;
    QToolButton *BtnOnline = nullptr;
    QToolButton *BtnOffline = nullptr;

    void BtnOffline_Click();
    void BtnOnline_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AppContext &m_ctx;
    AppWindows &m_windows;
};
