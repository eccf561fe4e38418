// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmSplash.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "ProductArt.h"
#include "WindowParts.h"

#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *NamedLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

frmSplash::frmSplash(const AppContext &ctx, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(ApplicationTitle());
    setModal(true);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->installEventFilter(this);

    Image1 = NamedLabel("Image1", Frame1);
    Image1->setPixmap(ProductPicture(96));
    lblProductName = NamedLabel("lblProductName", Frame1);
    QFont titleFont = lblProductName->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.2);
    titleFont.setBold(true);
    lblProductName->setFont(titleFont);
    lblCompanyProduct = NamedLabel("lblCompanyProduct", Frame1);
    lblVersion = NamedLabel("lblVersion", Frame1);
    lblTrademark = NamedLabel("lblTrademark", Frame1);
    lblCopyright = NamedLabel("lblCopyright", Frame1);
    lblLicence = NamedLabel("lblLicence", Frame1);
    lblSplash1 = NamedLabel("lblSplash1", Frame1);
    lblSplash1->setAlignment(Qt::AlignCenter);
    QFont hintFont = lblSplash1->font();
    hintFont.setItalic(true);
    lblSplash1->setFont(hintFont);

    auto *grid = new QGridLayout(Frame1);
    grid->setContentsMargins(24, 24, 24, 16);
    grid->setHorizontalSpacing(24);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblProductName, 0, 1);
    grid->addWidget(lblCompanyProduct, 1, 1);
    grid->addWidget(lblVersion, 2, 1, Qt::AlignTop);
    grid->addWidget(lblTrademark, 3, 1);
    grid->addWidget(lblCopyright, 4, 1);
    grid->addWidget(lblLicence, 5, 1);
    grid->setRowMinimumHeight(6, 12);
    grid->addWidget(lblSplash1, 7, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Frame1);
    // An about box is read and closed: fixed size, no maximize button.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    for (QLabel *label : findChildren<QLabel *>())
        label->installEventFilter(this);

    lblVersion->setText(VersionLabel());
    lblProductName->setText(ApplicationTitle());
    lblSplash1->setText(ctx.Text(400));
    lblCopyright->setText(CopyrightNotice(ctx, ctx.clock().now().date().year()));
    lblTrademark->setText(TrademarkNotice(ctx));
    lblCompanyProduct->setText(CompanyProductText(ctx));
    lblLicence->setText(LicenceNotice(ctx));

    NameForScreenReaders(*this);
    adjustSize();
    CentreOnScreen(*this);
}

void frmSplash::keyPressEvent(QKeyEvent *)
{
    accept();
}

void frmSplash::mousePressEvent(QMouseEvent *)
{
    accept();
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
