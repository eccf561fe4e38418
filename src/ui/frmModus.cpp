// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmModus.h"

#include "AppContext.h"
#include "AppWindows.h"
#include "FrmMain.h"
#include "ProductArt.h"
#include "WindowParts.h"
#include "Trace.h"
#include "frmOnline.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton *ModeButton(const char *name, const QPixmap &picture, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setMinimumSize(150, 110);
    // The caption under the picture carries the mnemonic (Alt+O, Alt+N).
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString WithMnemonicAt(QString text, int position)
{
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text.insert(std::min<qsizetype>(position, text.size()), QLatin1Char('&'));
}

} // namespace

frmModus::frmModus(AppContext &ctx, AppWindows &windows)
    : m_ctx(ctx)
    , m_windows(windows)
{
    setObjectName(QStringLiteral("frmModus"));
    setAttribute(Qt::WA_DeleteOnClose);

    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblProductName = label("lblProductName");
    QFont titleFont = lblProductName->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.0);
    titleFont.setBold(true);
    lblProductName->setFont(titleFont);
    lblVersion = label("lblVersion");
    lblCopyright = label("lblCopyright");
    lblTrademark = label("lblTrademark");
    lblCompanyProduct = label("lblCompanyProduct");
    Image1 = label("Image1");
    Image1->setPixmap(ProductPicture(80));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    for (size_t i = 0; i < lblModus.size(); ++i) {
        lblModus[i] = new QLabel(Frame1);
        lblModus[i]->setObjectName(QStringLiteral("lblModus_%1").arg(i));
        lblModus[i]->setAlignment(Qt::AlignCenter);
    }
    QFont headingFont = lblModus[0]->font();
    headingFont.setBold(true);
    lblModus[0]->setFont(headingFont);
    BtnOffline = ModeButton("BtnOffline", OfflineModePicture(64), Frame1);
    BtnOnline = ModeButton("BtnOnline", OnlineModePicture(64), Frame1);

    auto *modes = new QGridLayout(Frame1);
    modes->setContentsMargins(18, 14, 18, 14);
    modes->setHorizontalSpacing(30);
    modes->addWidget(lblModus[0], 0, 0, 1, 2);
    modes->addWidget(BtnOffline, 1, 0, Qt::AlignHCenter);
    modes->addWidget(BtnOnline, 1, 1, Qt::AlignHCenter);
    modes->addWidget(lblModus[1], 2, 0);
    modes->addWidget(lblModus[2], 2, 1);
    // The buttons show these captions themselves, with their mnemonics.
    lblModus[1]->hide();
    lblModus[2]->hide();

    auto *header = new QGridLayout;
    header->setHorizontalSpacing(18);
    header->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    header->addWidget(lblProductName, 0, 1);
    header->addWidget(lblCompanyProduct, 1, 1);
    header->addWidget(lblVersion, 2, 1, Qt::AlignTop);
    header->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->addLayout(header);
    layout->addSpacing(8);
    layout->addWidget(Frame1);
    layout->addWidget(lblTrademark);
    layout->addWidget(lblCopyright);
    // A chooser of two buttons has nothing to gain from another size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnOffline, &QToolButton::clicked, this, &frmModus::BtnOffline_Click);
    connect(BtnOnline, &QToolButton::clicked, this, &frmModus::BtnOnline_Click);

    // Load
    setWindowTitle(ApplicationCaption());
    lblVersion->setText(VersionLabel());
    lblProductName->setText(ApplicationTitle());
    lblCopyright->setText(CopyrightNotice(ctx, ctx.clock().now().date().year()));
    lblTrademark->setText(TrademarkNotice(ctx));
    lblCompanyProduct->setText(CompanyProductText(ctx));
    for (size_t i = 0; i < lblModus.size(); ++i)
        lblModus[i]->setText(ctx.Text(500 + static_cast<int>(i)));
    BtnOffline->setToolTip(ctx.Text(501));
    BtnOnline->setToolTip(ctx.Text(502));
    const QString offline = ctx.Text(501).isEmpty() ? QStringLiteral("Offline") : ctx.Text(501);
    const QString online = ctx.Text(502).isEmpty() ? QStringLiteral("Online") : ctx.Text(502);
    BtnOffline->setText(WithMnemonicAt(offline, 0));
    // The second letter, so both modes named alike still get their own key.
    BtnOnline->setText(WithMnemonicAt(online, online.compare(offline, Qt::CaseInsensitive) && online.at(0).toLower() != offline.at(0).toLower() ? 0 : 1));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    NameForScreenReaders(*this);
    setTabOrder(BtnOffline, BtnOnline);
    adjustSize();
    CentreOnScreen(*this);
}

void frmModus::BtnOffline_Click()
{
    hide();
    FrmMain &offline = m_windows.offline();
    offline.show();
    offline.FrmMainLaden();
    Trace(m_ctx, QStringLiteral("Formular Offline ausgewählt"));
}

void frmModus::BtnOnline_Click()
{
    hide();
    frmOnline &online = m_windows.online();
    online.show();
    online.frmOnlineLaden();
    Trace(m_ctx, QStringLiteral("Formular ONline ausgewählt"));
    close();
}

void frmModus::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_windows.mainWindowShown())
        m_windows.endProgram();
}
