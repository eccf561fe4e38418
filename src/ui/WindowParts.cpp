#include "WindowParts.h"

#include "AppContext.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

QMenu *AddMenu(QMenuBar *bar, const char *name)
{
    auto *menu = bar->addMenu(QString());
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("_action"));
    return menu;
}

QMenu *AddSubMenu(QMenu *parent, const char *name)
{
    auto *menu = parent->addMenu(QString());
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("_action"));
    return menu;
}

QAction *AddAction(QMenu *menu, const char *name)
{
    auto *action = menu->addAction(QString());
    action->setObjectName(QLatin1String(name));
    return action;
}

QAction *AddSeparator(QMenu *menu, const char *name)
{
    auto *separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

QToolButton *ToolButton(QWidget *parent, const char *name, const char *themeIcon, QStyle::StandardPixmap fallback)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon::fromTheme(QLatin1String(themeIcon), parent->style()->standardIcon(fallback)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    return button;
}

QFrame *WaitFrame(QWidget *parent, QLabel *&label)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("frmWarten"));
    frame->setFrameShape(QFrame::StyledPanel);
    label = new QLabel(frame);
    label->setObjectName(QStringLiteral("lblWarten"));
    label->setText(QStringLiteral("Warten ... XXX"));
    auto *layout = new QHBoxLayout(frame);
    layout->addWidget(label);
    frame->hide();
    return frame;
}

StatusPanels::StatusPanels(QStatusBar *bar, int count, const AppContext &ctx)
    : QObject(bar)
    , m_ctx(ctx)
{
    for (int number = 1; number <= count; ++number) {
        auto *label = new QLabel(bar);
        label->setObjectName(bar->objectName() + QStringLiteral("_%1").arg(number));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(number <= 2 ? 80 : 70);
        label->setContentsMargins(4, 0, 4, 0);
        if (number == count)
            bar->addWidget(label, 1);
        else
            bar->addWidget(label);
        m_panels.push_back(label);
    }
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &StatusPanels::refreshClock);
    m_clockTimer->start();
    refreshClock();
}

QLabel *StatusPanels::panel(int number) const
{
    if (number < 1 || number > count())
        return nullptr;
    return m_panels[static_cast<size_t>(number - 1)];
}

void StatusPanels::refreshClock()
{
    const QDateTime now = m_ctx.clock().now();
    const QLocale locale;
    if (count() >= 1)
        m_panels[0]->setText(locale.toString(now.time(), QLocale::ShortFormat));
    if (count() >= 2)
        m_panels[1]->setText(locale.toString(now.date(), QLocale::ShortFormat));
}

QString DisplayText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

UnsavedValuesChoice AskAboutUnsavedValues(const AppContext &ctx)
{
    const QString &text = ctx.Text(810);
    const QString question = text.isEmpty() ? QStringLiteral("Die Messwerte wurden noch nicht gespeichert.\rMöchten Sie sie vor dem Beenden speichern?") : text;
    switch (ctx.messages().show(question, MsgButtons::SaveDiscardCancel, MsgIcon::Question)) {
    case MsgAnswer::Save: return UnsavedValuesChoice::Save;
    case MsgAnswer::Discard: return UnsavedValuesChoice::Discard;
    default: return UnsavedValuesChoice::Cancel;
    }
}

void OpenHelp(const AppContext &ctx)
{
    ctx.shell().open(ctx.Text(77), QString(), ctx.ProgramDirectory);
}

QString Caption(const AppContext &ctx, int index, const QString &builtIn)
{
    const QString &text = ctx.Text(index);
    return DisplayText(text.isEmpty() ? builtIn : text);
}

QFont FixedPitchListFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(QApplication::font().pointSize());
    return font;
}

QString ElementName(const char *array, int index)
{
    return QLatin1String(array) + QLatin1Char('_') + QString::number(index);
}
