// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Mnemonic.h"

#include <QIcon>
#include <QStyle>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolButton;
struct AppContext;

QMenu *AddMenu(QMenuBar *bar, const char *name);
QMenu *AddSubMenu(QMenu *parent, const char *name);
QAction *AddAction(QMenu *menu, const char *name);
QAction *AddSeparator(QMenu *menu, const char *name);

// A picture button of a tool bar row. The icon is the desktop theme's when the
// theme has that standard name, else the program's own picture for it, else
// the style's. Tool bar buttons are no Tab stops: the menus offer the same.
QToolButton *ToolButton(QWidget *parent, const char *name, const char *themeIcon, QStyle::StandardPixmap fallback);
// The program's own picture for a standard icon name; null when it has none.
QIcon OwnIcon(const QString &themeIcon);

// The hidden please-wait frame `frmWarten` with its label `lblWarten`.
QFrame *WaitFrame(QWidget *parent, QLabel *&label);

// Status bar panels numbered from 1; panels 1 and 2 show the time and the
// date and keep them current.
class StatusPanels final : public QObject
{
    Q_OBJECT
public:
    StatusPanels(QStatusBar *bar, int count, const AppContext &ctx);

    QLabel *panel(int number) const;
    int count() const { return static_cast<int>(m_panels.size()); }
    // A panel at the right end, outside the numbered ones; hidden until shown.
    QLabel *addPermanent(const QString &name);
    void refreshClock();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const AppContext &m_ctx;
    QStatusBar *m_bar;
    std::vector<QLabel *> m_panels;
    std::vector<QLabel *> m_permanent;
    QTimer *m_clockTimer = nullptr;
};

// Language texts break lines with a lone carriage return; widgets want "\n".
QString DisplayText(const QString &text);

// A status panel's text, in the alarm red while something is amiss (a port
// waiting for its lost device, a broker away), else in the usual colour.
void ShowPanelText(QLabel *panel, const QString &text, bool alarm);

// The fixed-pitch font of the value lists, so their columns line up.
QFont FixedPitchListFont();

// A new control with its object name, so tests find it by the control's name.
template <typename Widget>
Widget *Named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The object name of element index of a control array: "cmdControl_7".
QString ElementName(const char *array, int index);

// A language text for display; the built-in text when the module lacks it.
QString Caption(const AppContext &ctx, int index, const QString &builtIn);

// What to do with unsaved values when the user leaves: Save, Discard or
// Cancel (stay). Both main windows ask it alike.
// textIndex names whose values they are (810: the window's own).
enum class UnsavedValuesChoice { Save, Discard, Cancel };
UnsavedValuesChoice AskAboutUnsavedValues(const AppContext &ctx, int textIndex = 810);

// Opens the help document named by the language module; when no program can
// open it, says so with the document's path.
void OpenHelp(const AppContext &ctx);

// Gives every control of the window without an accessible name one from what
// a sighted user reads: its caption, its label (buddy, the label left of it,
// the heading above it; a heading over several inputs names each by its own
// part), the frame it sits in, or its tooltip. Call after the texts are set.
void NameForScreenReaders(QWidget &window);

// Tab order as the eye reads the window's layouts: row by row, top to bottom.
// Read-only displays are no Tab stops (a click still selects their text).
void TabOrderAsLaidOut(QWidget &container);

// Mnemonics for every menu title and entry that lacks one, each unique
// within its menu.
void GiveMnemonics(QMenuBar *bar);

// Mnemonics for the buttons that lack one, each unique among them and clear
// of the letters in taken (lower case).
void GiveButtonMnemonics(const QList<QAbstractButton *> &buttons, const QString &taken = QString());
// The lower-case mnemonic letters of a menu bar's titles.
QString MnemonicLetters(const QMenuBar *bar);


// The three steps above, after a window's texts are set; in a main window,
// Enter also presses the push button that has the focus, as Space does.
void PrepareForKeyboardAndScreenReaders(QWidget &window);
