#pragma once

#include <QIcon>
#include <QStyle>
#include <QWidget>

#include <vector>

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

// A picture button of a tool bar row; the icon comes from the desktop theme,
// else from the style.
QToolButton *ToolButton(QWidget *parent, const char *name, const char *themeIcon, QStyle::StandardPixmap fallback);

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
    void refreshClock();

private:
    const AppContext &m_ctx;
    std::vector<QLabel *> m_panels;
    QTimer *m_clockTimer = nullptr;
};

// Language texts break lines with a lone carriage return; widgets want "\n".
QString DisplayText(const QString &text);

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
enum class UnsavedValuesChoice { Save, Discard, Cancel };
UnsavedValuesChoice AskAboutUnsavedValues(const AppContext &ctx);

// Opens the help document named by the language module.
void OpenHelp(const AppContext &ctx);
