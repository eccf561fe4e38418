// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmAnzeigeBig.h"

#include "DisplayTextFit.h"
#include "ScreenPlacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An ordinary value such as "A+ 12.345,6 mm": the type is sized for it, so
// the digits keep one size from value to value.
const QString TypicalValue = QStringLiteral("A+ -12.345,6 mm ");
constexpr int Margin = 8;
constexpr int SmallestPixels = 12;

// Frame edges of a window; before the window manager framed it, those of
// the window it stands beside.
QMargins FrameEdges(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

frmAnzeigeBig::frmAnzeigeBig(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmAnzeigeBig"));
    // A tool window of the online window: above it, yet below the program's
    // dialogs; showing it leaves the keyboard where the user works.
    setAttribute(Qt::WA_ShowWithoutActivating);
    lblAnzeigeBig = new QLabel(this);
    lblAnzeigeBig->setObjectName(QStringLiteral("lblAnzeigeBig"));
    lblAnzeigeBig->setAlignment(Qt::AlignCenter);
    lblAnzeigeBig->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblAnzeigeBig->setAutoFillBackground(true);
    // The text never sizes the window.
    lblAnzeigeBig->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lblAnzeigeBig->setMargin(Margin);
    QPalette palette = lblAnzeigeBig->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    lblAnzeigeBig->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblAnzeigeBig);
    // Low enough to stand in for the value box of the online window.
    setMinimumSize(160, 40);
    resize(640, 160);
    fitFont();
}

void frmAnzeigeBig::placeBeside(const QWidget &online, const QString &caption, const QString &valueText,
                                const QRect &coverable)
{
    const QScreen *screen = online.screen() ? online.screen() : QGuiApplication::primaryScreen();
    const QMargins edges = isVisible() ? FrameEdges(*this) : FrameEdges(online);
    LargeDisplayRequest request;
    request.online = online.frameGeometry();
    request.onlineTitle = FrameEdges(online).top();
    request.own = size().grownBy(edges);
    request.available = screen ? screen->availableGeometry() : request.online;
    request.sizeChosen = m_sizeChosen;
    request.coverable = coverable;
    const QRect frame = LargeDisplayFrame(request);
    m_placing = true;
    resize(frame.size().shrunkBy(edges));
    move(frame.topLeft());
    m_placing = false;
    setWindowTitle(caption);
    showValue(valueText);
}

void frmAnzeigeBig::showValue(const QString &valueText)
{
    lblAnzeigeBig->setText(valueText);
    fitFont();
}

void frmAnzeigeBig::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Sizes the program sets itself before the first showing are not the user's.
    if (!m_placing && isVisible() && event->spontaneous())
        m_sizeChosen = true;
    fitFont();
}

void frmAnzeigeBig::fitFont()
{
    QFont font = lblAnzeigeBig->font();
    font.setBold(true);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("Liberation Mono"));
    // A low window keeps its margins small, so the value keeps its size.
    const int margin = std::clamp(contentsRect().height() / 12, 2, Margin);
    lblAnzeigeBig->setMargin(margin);
    const QSize room = contentsRect().size().shrunkBy(QMargins(margin, margin, margin, margin) * 2);
    const DisplayTextFit fit = FitDisplayText(font, lblAnzeigeBig->text(), TypicalValue, room,
                                              room.height() * 7 / 10, SmallestPixels);
    font.setPixelSize(fit.pixelSize);
    lblAnzeigeBig->setFont(font);
    // Too long even in small type: the start (sign and leading digits) stays in view.
    lblAnzeigeBig->setAlignment(fit.fits ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
}
