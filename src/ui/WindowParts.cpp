// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WindowParts.h"

#include "AppContext.h"
#include "Language.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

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

namespace {

struct IconChoice
{
    const char *themeName;
    const char *ownFile;
    bool themeMeansIt; // false: the theme's picture under that name says something else here
};

// "zoom-in" stands for the large display, which no theme name means.
constexpr IconChoice IconChoices[] = {
    {"document-save", ":/icons/save.svg", true},
    {"preferences-system", ":/icons/options.svg", true},
    {"document-print", ":/icons/print.svg", true},
    {"application-exit", ":/icons/exit.svg", true},
    {"zoom-in", ":/icons/display.svg", false},
    {"office-chart-line", ":/icons/trend.svg", true},
};

const IconChoice *IconChoiceOf(const QString &themeIcon)
{
    for (const IconChoice &choice : IconChoices) {
        if (themeIcon == QLatin1String(choice.themeName))
            return &choice;
    }
    return nullptr;
}

} // namespace

QIcon OwnIcon(const QString &themeIcon)
{
    const IconChoice *choice = IconChoiceOf(themeIcon);
    return choice ? QIcon(QLatin1String(choice->ownFile)) : QIcon();
}

QToolButton *ToolButton(QWidget *parent, const char *name, const char *themeIcon, QStyle::StandardPixmap fallback)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    const QString themeName = QLatin1String(themeIcon);
    const IconChoice *choice = IconChoiceOf(themeName);
    QIcon icon;
    if ((!choice || choice->themeMeansIt) && QIcon::hasThemeIcon(themeName))
        icon = QIcon::fromTheme(themeName);
    else if (choice)
        icon = OwnIcon(themeName);
    if (icon.isNull())
        icon = parent->style()->standardIcon(fallback);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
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

namespace {

constexpr int ClockPanelWidth = 80;
constexpr int PanelWidth = 70;

QLabel *NewPanel(QStatusBar *bar, const QString &name, int minimumWidth)
{
    auto *label = new QLabel(bar);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(minimumWidth);
    label->setContentsMargins(4, 0, 4, 0);
    return label;
}

} // namespace

StatusPanels::StatusPanels(QStatusBar *bar, int count, const AppContext &ctx)
    : QObject(bar)
    , m_ctx(ctx)
    , m_bar(bar)
{
    for (int number = 1; number <= count; ++number) {
        QLabel *label = NewPanel(bar, bar->objectName() + QStringLiteral("_%1").arg(number),
                                 number <= 2 ? ClockPanelWidth : PanelWidth);
        if (number == count)
            bar->addWidget(label, 1);
        else
            bar->addWidget(label);
        m_panels.push_back(label);
    }
    // The window never gets narrower than its panels need, so they never overlap.
    bar->installEventFilter(this);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &StatusPanels::refreshClock);
    m_clockTimer->start();
    refreshClock();
}

QLabel *StatusPanels::addPermanent(const QString &name)
{
    QLabel *label = NewPanel(m_bar, name, PanelWidth);
    label->hide();
    m_bar->addPermanentWidget(label);
    m_permanent.push_back(label);
    return label;
}

// Room the status bar keeps around and between its panels.
constexpr int PanelRoom = 8;

bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        auto *bar = static_cast<QWidget *>(watched);
        // Each panel as wide as its text, at least as wide as designed.
        int needed = PanelRoom * 2 + bar->style()->pixelMetric(QStyle::PM_SizeGripSize);
        for (size_t i = 0; i < m_panels.size(); ++i) {
            QLabel *label = m_panels[i];
            const int floor = i < 2 ? ClockPanelWidth : PanelWidth;
            const int wanted = std::max(floor, label->sizeHint().width());
            if (label->minimumWidth() != wanted)
                label->setMinimumWidth(wanted);
            needed += wanted + PanelRoom;
        }
        for (const QLabel *label : m_permanent) {
            if (!label->isHidden())
                needed += std::max(PanelWidth, label->sizeHint().width()) + PanelRoom;
        }
        QWidget *window = bar->window();
        if (window && window != bar && window->minimumWidth() < needed)
            window->setMinimumWidth(needed);
    }
    return QObject::eventFilter(watched, event);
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
    // The date speaks the language of the window's texts.
    if (count() >= 2)
        m_panels[1]->setText(ShortDateText(LanguageLocale(m_ctx), now.date()));
}

void ShowPanelText(QLabel *panel, const QString &text, bool alarm)
{
    panel->setText(text);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, alarm ? QColor(255, 0, 0) : panel->parentWidget()->palette().color(QPalette::WindowText));
    panel->setPalette(palette);
}

QString DisplayText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

UnsavedValuesChoice AskAboutUnsavedValues(const AppContext &ctx, int textIndex)
{
    const QString &text = ctx.Text(textIndex);
    const QString question = text.isEmpty() ? QStringLiteral("Die Messwerte wurden noch nicht gespeichert.\rMöchten Sie sie vor dem Beenden speichern?") : text;
    switch (ctx.messages().show(question, MsgButtons::SaveDiscardCancel, MsgIcon::Question)) {
    case MsgAnswer::Save: return UnsavedValuesChoice::Save;
    case MsgAnswer::Discard: return UnsavedValuesChoice::Discard;
    default: return UnsavedValuesChoice::Cancel;
    }
}

void OpenHelp(const AppContext &ctx)
{
    const QString document = ctx.Text(77);
    const QString path = QDir::toNativeSeparators(QDir(ctx.dataDirectory()).filePath(document));
    QString text = ctx.Text(832);
    if (text.isEmpty())
        text = QStringLiteral("Die Hilfe konnte nicht geöffnet werden.\rSie liegt in der Datei:\r%1");
    text.replace(QStringLiteral("%1"), path);
    // The opener may fail only after it started (no browser): told then.
    Messages *messages = &ctx.messages();
    const auto tell = [messages, text] { messages->show(text, MsgButtons::Ok, MsgIcon::Information); };
    if (!ctx.shell().openDocument(document, ctx.dataDirectory(), tell))
        tell();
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

namespace {

const char *const AutoNameProperty = "tavoAutoAccessibleName";

bool IsInput(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
           || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
           || qobject_cast<const QProgressBar *>(widget);
}

// A unit mark such as "(mm)" stands after an input; it names nothing.
bool NamesAnInput(const QLabel *label)
{
    const QString text = label->text().trimmed();
    return !text.isEmpty() && !(text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
           && label->pixmap().isNull();
}

QString LabelText(const QLabel *label)
{
    return WithoutMnemonic(DisplayText(label->text())).simplified().remove(QRegularExpression(QStringLiteral(":$")));
}

bool LayoutHolds(QLayout *layout, const QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && LayoutHolds(item->layout(), widget)))
            return true;
    }
    return false;
}

// The place of the item of layout that holds widget, itself or in a layout
// nested in that place; -1 when it holds none.
int PlaceHolding(QLayout *layout, const QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && LayoutHolds(item->layout(), widget)))
            return i;
    }
    return -1;
}

// The grid that places widget: directly or, with nested, through a row or
// column of its own that the grid places.
QGridLayout *GridHolding(QWidget *widget, int &index, bool nested)
{
    QWidget *holder = widget->parentWidget();
    if (!holder)
        return nullptr;
    QList<QGridLayout *> grids = holder->findChildren<QGridLayout *>();
    if (auto *own = qobject_cast<QGridLayout *>(holder->layout()))
        grids.prepend(own);
    for (QGridLayout *grid : grids) {
        index = nested ? PlaceHolding(grid, widget) : grid->indexOf(widget);
        if (index >= 0)
            return grid;
    }
    return nullptr;
}

QString NameFromGrid(QWidget *input, bool nested)
{
    int index = -1;
    QGridLayout *grid = GridHolding(input, index, nested);
    if (!grid)
        return {};
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // The label left of it in the same row.
    QLabel *left = nullptr;
    int leftColumn = -1;
    QList<int> inputColumns; // columns of the inputs in this row, for a shared heading
    for (int i = 0; i < grid->count(); ++i) {
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        QWidget *other = grid->itemAt(i)->widget();
        if (!other || r != row)
            continue;
        if (auto *label = qobject_cast<QLabel *>(other); label && c < column && c > leftColumn && NamesAnInput(label)) {
            left = label;
            leftColumn = c;
        }
        if (IsInput(other))
            inputColumns.append(c);
    }
    if (left)
        return LabelText(left);
    // The heading above: a row of labels, one of them spanning this column.
    // One label over several inputs names each by its own part.
    for (int above = row - 1; above >= 0; --above) {
        QLabel *heading = nullptr;
        int widgets = 0;
        bool onlyLabels = true;
        for (int i = 0; i < grid->count(); ++i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            QWidget *other = grid->itemAt(i)->widget();
            if (r != above || (!other && !grid->itemAt(i)->layout()))
                continue;
            ++widgets;
            auto *label = qobject_cast<QLabel *>(other);
            onlyLabels = onlyLabels && label;
            if (label && c <= column && column < c + cs)
                heading = label;
        }
        if (onlyLabels && heading && NamesAnInput(heading)) {
            if (widgets > 1)
                return LabelText(heading);
            const QStringList parts = DisplayText(heading->text()).trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")),
                                                                                    Qt::SkipEmptyParts);
            std::sort(inputColumns.begin(), inputColumns.end());
            const qsizetype position = std::max<qsizetype>(0, inputColumns.indexOf(column));
            return WithoutMnemonic(parts.value(std::min(position, parts.size() - 1))).simplified();
        }
        if (widgets > 0)
            break;
    }
    return {};
}

// Column headings in a row of their own over a list name the list.
QString HeadingsOf(QLayout *row)
{
    QStringList headings;
    for (int i = 0; i < row->count(); ++i) {
        QWidget *widget = row->itemAt(i)->widget();
        if (!widget)
            continue;
        auto *label = qobject_cast<QLabel *>(widget);
        if (!label)
            return {};
        if (NamesAnInput(label))
            headings.append(LabelText(label));
    }
    return headings.join(QStringLiteral(", "));
}

QString NameFromBox(QWidget *input)
{
    QWidget *holder = input->parentWidget();
    if (!holder)
        return {};
    QList<QBoxLayout *> boxes = holder->findChildren<QBoxLayout *>();
    if (auto *own = qobject_cast<QBoxLayout *>(holder->layout()))
        boxes.prepend(own);
    for (QBoxLayout *box : boxes) {
        // The list may sit in a place of its own below its heads.
        const int index = qobject_cast<QAbstractItemView *>(input) ? PlaceHolding(box, input) : box->indexOf(input);
        if (index > 0) {
            QLayoutItem *before = box->itemAt(index - 1);
            if (auto *label = qobject_cast<QLabel *>(before->widget()); label && NamesAnInput(label))
                return LabelText(label);
            if (before->layout() && qobject_cast<QAbstractItemView *>(input))
                return HeadingsOf(before->layout());
        }
    }
    return {};
}

QString NameOf(QWidget *widget, const QList<QLabel *> &labels)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const QString text = WithoutMnemonic(DisplayText(button->text())).simplified();
        if (!text.isEmpty())
            return text;
        return WithoutMnemonic(button->toolTip()).simplified();
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        return WithoutMnemonic(group->title()).simplified();
    // Pages of a dialog: the dialog's title names them; each tab names its page.
    if (qobject_cast<QTabWidget *>(widget))
        return WithoutMnemonic(widget->window()->windowTitle()).simplified();
    if (!IsInput(widget) && !qobject_cast<QTabBar *>(widget))
        return {};
    for (QLabel *label : labels) {
        if (label->buddy() == widget && NamesAnInput(label))
            return LabelText(label);
    }
    QString name = NameFromGrid(widget, false);
    if (name.isEmpty())
        name = NameFromBox(widget);
    if (name.isEmpty())
        name = NameFromGrid(widget, true);
    for (QWidget *holder = widget->parentWidget(); name.isEmpty() && holder; holder = holder->parentWidget()) {
        if (auto *group = qobject_cast<QGroupBox *>(holder))
            name = WithoutMnemonic(group->title()).simplified();
        if (holder->isWindow())
            break;
    }
    if (name.isEmpty())
        name = WithoutMnemonic(widget->toolTip()).simplified();
    return name;
}

// The widgets of a layout in reading order: grids row by row, boxes in order.
void CollectInLayoutOrder(QLayout *layout, QList<QWidget *> &widgets);

void CollectWidget(QWidget *widget, QList<QWidget *> &widgets)
{
    if (!widget || widget->isWindow())
        return;
    widgets.append(widget);
    if (widget->layout())
        CollectInLayoutOrder(widget->layout(), widgets);
    // A tab widget lays out its pages without a layout of its own.
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        for (int page = 0; page < tabs->count(); ++page)
            CollectWidget(tabs->widget(page), widgets);
    }
}

void CollectInLayoutOrder(QLayout *layout, QList<QWidget *> &widgets)
{
    QList<std::pair<std::pair<int, int>, QLayoutItem *>> items;
    auto *grid = qobject_cast<QGridLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0, column = i, rowSpan = 0, columnSpan = 0;
        if (grid)
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        items.append({{row, column}, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : items) {
        QLayoutItem *item = entry.second;
        if (item->widget())
            CollectWidget(item->widget(), widgets);
        else if (item->layout())
            CollectInLayoutOrder(item->layout(), widgets);
    }
}

bool IsReadOnlyDisplay(const QWidget *widget)
{
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->isReadOnly();
    return false;
}

const QRegularExpression &MnemonicMark()
{
    static const QRegularExpression mark(QStringLiteral("&[^&]"));
    return mark;
}

// The text with a mark before its first letter not in taken, which gets it.
QString WithFreeMnemonic(QString text, QString &taken)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar letter = text.at(i).toLower();
        if (letter.isLetterOrNumber() && !taken.contains(letter)) {
            taken.append(letter);
            text.insert(i, QLatin1Char('&'));
            break;
        }
    }
    return text;
}

// The lower-case letter after the mark of a text; none without a mark.
QString MarkedLetter(const QString &text)
{
    const QRegularExpressionMatch match = MnemonicMark().match(text);
    return match.hasMatch() ? QString(text.at(match.capturedStart() + 1).toLower()) : QString();
}

// The entries of a menu (or the titles of a menu bar) get the first letter of
// their text that no sibling uses yet.
void GiveMnemonicsTo(QWidget *menu)
{
    const QList<QAction *> actions = menu->actions();
    QString taken;
    for (QAction *action : actions) {
        const QString text = action->menu() ? action->menu()->title() : action->text();
        const QRegularExpressionMatch match = MnemonicMark().match(text);
        if (match.hasMatch())
            taken.append(text.at(match.capturedStart() + 1).toLower());
    }
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        QString text = action->menu() ? action->menu()->title() : action->text();
        if (!text.isEmpty() && !MnemonicMark().match(text).hasMatch()) {
            text = WithFreeMnemonic(text, taken);
            if (action->menu())
                action->menu()->setTitle(text);
            else
                action->setText(text);
        }
        if (action->menu())
            GiveMnemonicsTo(action->menu());
    }
}

} // namespace

void NameForScreenReaders(QWidget &window)
{
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->isWindow() && widget != &window)
            continue;
        const bool ours = widget->property(AutoNameProperty).toBool();
        if (!widget->accessibleName().isEmpty() && !ours)
            continue;
        const QString name = NameOf(widget, labels);
        if (name.isEmpty())
            continue;
        widget->setAccessibleName(name);
        widget->setProperty(AutoNameProperty, true);
    }
}

void TabOrderAsLaidOut(QWidget &container)
{
    QList<QWidget *> widgets;
    if (container.layout())
        CollectInLayoutOrder(container.layout(), widgets);
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        if (IsReadOnlyDisplay(widget)) {
            widget->setFocusPolicy(Qt::ClickFocus);
            continue;
        }
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void GiveMnemonics(QMenuBar *bar)
{
    GiveMnemonicsTo(bar);
}

void GiveButtonMnemonics(const QList<QAbstractButton *> &buttons, const QString &taken)
{
    QString used = taken;
    for (const QAbstractButton *button : buttons)
        used += MarkedLetter(button->text());
    for (QAbstractButton *button : buttons) {
        if (!button->text().isEmpty() && MarkedLetter(button->text()).isEmpty())
            button->setText(WithFreeMnemonic(button->text(), used));
    }
}

QString MnemonicLetters(const QMenuBar *bar)
{
    QString letters;
    for (const QAction *action : bar->actions())
        letters += MarkedLetter(action->menu() ? action->menu()->title() : action->text());
    return letters;
}

void PrepareForKeyboardAndScreenReaders(QWidget &window)
{
    if (auto *main = qobject_cast<QMainWindow *>(&window)) {
        GiveMnemonics(main->menuBar());
        if (main->centralWidget()) {
            TabOrderAsLaidOut(*main->centralWidget());
            // Outside a dialog a push button takes Enter only when told to.
            for (QPushButton *button : main->centralWidget()->findChildren<QPushButton *>())
                button->setAutoDefault(true);
        }
    } else {
        TabOrderAsLaidOut(window);
    }
    NameForScreenReaders(window);
}
