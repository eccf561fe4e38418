#include "frmAnzeigeBig.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Room for a value such as "A+ 12.345,6 mm" at the chosen size.
const QString WidestValue = QStringLiteral("A+ -12.345,6 mm ");

} // namespace

frmAnzeigeBig::frmAnzeigeBig(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAnzeigeBig"));
    lblAnzeigeBig = new QLabel(this);
    lblAnzeigeBig->setObjectName(QStringLiteral("lblAnzeigeBig"));
    lblAnzeigeBig->setAlignment(Qt::AlignCenter);
    lblAnzeigeBig->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblAnzeigeBig->setAutoFillBackground(true);
    QPalette palette = lblAnzeigeBig->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    lblAnzeigeBig->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblAnzeigeBig);
    resize(640, 160);
    fitFont();
}

void frmAnzeigeBig::placeBeside(const QWidget &online, const QString &caption, const QString &valueText)
{
    const QRect onlineFrame = online.frameGeometry();
    const int ownHeight = frameGeometry().height();
    int top = onlineFrame.top() - ownHeight;
    if (top < 1)
        top = onlineFrame.top() + onlineFrame.height();
    move(onlineFrame.left(), top);
    setWindowTitle(caption);
    lblAnzeigeBig->setText(valueText);
}

void frmAnzeigeBig::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitFont();
}

// The digits grow with the window, so a larger window is readable from further away.
void frmAnzeigeBig::fitFont()
{
    QFont font = lblAnzeigeBig->font();
    font.setBold(true);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("Liberation Mono"));
    const QRect room = contentsRect().adjusted(8, 8, -8, -8);
    int pixels = std::max(12, room.height() * 7 / 10);
    for (; pixels > 12; pixels -= 2) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(WidestValue) <= room.width())
            break;
    }
    font.setPixelSize(pixels);
    lblAnzeigeBig->setFont(font);
}
