// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "AppWindows.h"
#include "FakeSeams.h"
#include "FrmMain.h"
#include "FrmOptionen.h"
#include "FrmOptionenOnline.h"
#include "Language.h"
#include "PortMapping.h"
#include "PseudoTerminal.h"
#include "QtSeams.h"
#include "Startup.h"
#include "Trace.h"
#include "SubMain.h"
#include "TestEnvironment.h"
#include "WindowParts.h"
#include "frmModus.h"
#include "DeviceControlPanel.h"
#include "frmOnline.h"
#include "frmSplash.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// One program run with an offline port and a protocol-2 instrument port, both
// on pseudo-terminals, in the given language.
struct Run
{
    TemporarySettings settings;
    PseudoTerminal offlineLine;
    PseudoTerminal onlineLine;
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    AppWindows windows{ctx};

    explicit Run(const QString &languageName = QStringLiteral("english"))
    {
        ctx.ProgramDirectory = ShippedProgramDirectory();
        QString language = languageName;
        LoadLanguage(ctx, language);
        windows.setQuitAction([] {});
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"),
                        QStringLiteral("Tavo Connect"));
        store.setValue(QStringLiteral("interface/port"), QStringLiteral("COM1"));
        store.setValue(QStringLiteral("Onlinemode/Port"), QStringLiteral("COM2"));
        store.setValue(QStringLiteral("Onlinemode/settings"), QStringLiteral("4800,n,8,2"));
        store.setValue(QStringLiteral("Onlinemode/Protokoll"), QStringLiteral("Protokoll_2"));
        store.sync();
        AssignSerialDevice(ctx, 1, offlineLine.slavePath());
        AssignSerialDevice(ctx, 2, onlineLine.slavePath());
    }

    FrmMain &offline()
    {
        FrmMain &window = windows.offline();
        if (!window.isVisible())
            window.FrmMainLaden();
        return window;
    }

    frmOnline &online()
    {
        frmOnline &window = windows.online();
        if (!window.isVisible()) {
            window.show();
            window.frmOnlineLaden();
        }
        return window;
    }
};

// What a screen reader hears as the control's name.
QString SpokenName(QWidget *widget)
{
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget)) {
        const QString name = accessible->text(QAccessible::Name).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return widget->accessibleName().trimmed();
}

bool IconOnly(QWidget *widget)
{
    auto *button = qobject_cast<QAbstractButton *>(widget);
    return button && button->text().isEmpty() && !button->icon().isNull();
}

// Controls of a window that a user reaches by Tab or that show only a picture,
// and have no name; Qt's own inner parts (named "qt_...") speak for themselves.
QStringList NamelessControls(QWidget &window)
{
    QStringList nameless;
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Qt's inner parts speak for their control; hidden ones are reached by nobody.
        if (widget->window() != &window || widget->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<QComboBox *>(widget->parentWidget()) || qobject_cast<QAbstractSpinBox *>(widget->parentWidget())
            || widget->isHidden())
            continue;
        const bool focusable = widget->focusPolicy() & Qt::TabFocus;
        if ((focusable || IconOnly(widget)) && SpokenName(widget).isEmpty())
            nameless.append(QStringLiteral("%1 (%2)").arg(widget->objectName(), QLatin1String(widget->metaObject()->className())));
    }
    return nameless;
}

// The Tab stops after from, in the order Tab reaches them (visible ones only).
QList<QWidget *> TabChain(QWidget *from, int count)
{
    QList<QWidget *> chain;
    QWidget *next = from;
    while (chain.size() < count) {
        next = next->nextInFocusChain();
        if (next == from)
            break;
        if (next->isVisible() && (next->focusPolicy() & Qt::TabFocus))
            chain.append(next);
    }
    return chain;
}

// Row by row: a later stop never lies wholly above an earlier one, and in the
// same row it lies to the right.
QString FirstOutOfReadingOrder(const QList<QWidget *> &chain, QWidget &window)
{
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QRect before(chain[i - 1]->mapTo(&window, QPoint(0, 0)), chain[i - 1]->size());
        const QRect after(chain[i]->mapTo(&window, QPoint(0, 0)), chain[i]->size());
        const bool above = after.bottom() < before.top();
        const bool sameRow = after.top() <= before.bottom() && before.top() <= after.bottom();
        if (above || (sameRow && after.left() < before.left()))
            return chain[i - 1]->objectName() + QStringLiteral(" -> ") + chain[i]->objectName();
    }
    return {};
}

// Hands the next message box to act() once it is up.
void OnNextMessageBox(std::function<void(QMessageBox &)> act)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(*box);
        }
    });
    timer->start();
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void messageBoxKeys_data();
    void messageBoxKeys();
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();
    void qtTextsUnderTheGermanSwitch();
    void everyControlHasAName_data();
    void everyControlHasAName();
    void namesFollowTheLanguage();
    void datesAndNoticesFollowTheLanguage_data();
    void datesAndNoticesFollowTheLanguage();
    void tabOrderAsLaidOut();
    void ownIconsWithoutATheme();
    void aboutBoxAndFramesAsDesigned();
    void statusPanelsFitAtMinimumSize();
    void documentOpenerFailureIsTold_data();
    void documentOpenerFailureIsTold();
    void messageBoxButtonsHaveMnemonics_data();
    void messageBoxButtonsHaveMnemonics();
};

void TestDialogs::cleanup()
{
    LoadQtTranslations(QStringLiteral("english"));
}

void TestDialogs::messageBoxKeys_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<int>("key");
    QTest::addColumn<MsgAnswer>("answer");

    QTest::newRow("clear memory: Enter keeps the values") << MsgButtons::YesNoDefaultNo << MsgIcon::Warning
                                                         << int(Qt::Key_Return) << MsgAnswer::No;
    QTest::newRow("clear memory: Escape keeps them too") << MsgButtons::YesNoDefaultNo << MsgIcon::Warning
                                                        << int(Qt::Key_Escape) << MsgAnswer::No;
    QTest::newRow("harmless question: Enter is Yes") << MsgButtons::YesNo << MsgIcon::Question << int(Qt::Key_Return)
                                                     << MsgAnswer::Yes;
    QTest::newRow("leaving: Enter saves") << MsgButtons::SaveDiscardCancel << MsgIcon::Question << int(Qt::Key_Return)
                                          << MsgAnswer::Save;
    QTest::newRow("leaving: Escape stays") << MsgButtons::SaveDiscardCancel << MsgIcon::Question
                                           << int(Qt::Key_Escape) << MsgAnswer::Cancel;
    QTest::newRow("information") << MsgButtons::Ok << MsgIcon::Information << int(Qt::Key_Return) << MsgAnswer::Ok;
}

void TestDialogs::messageBoxKeys()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgIcon, icon);
    QFETCH(int, key);
    QFETCH(MsgAnswer, answer);

    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    bool maximizable = true;
    OnNextMessageBox([&](QMessageBox &box) {
        shownIcon = box.icon();
        maximizable = box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
        QTest::keyClick(&box, Qt::Key(key));
    });
    QtMessages messages;
    QCOMPARE(messages.show(QStringLiteral("Question"), buttons, icon, QString()), answer);
    const QMessageBox::Icon expectedIcon = icon == MsgIcon::Warning       ? QMessageBox::Warning
                                           : icon == MsgIcon::Information ? QMessageBox::Information
                                                                          : QMessageBox::Question;
    QCOMPARE(shownIcon, expectedIcon);
    QVERIFY(!maximizable);
}

void TestDialogs::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("cancel");

    QTest::newRow("german") << "german" << "&Ja" << "Abbrechen";
    QTest::newRow("french") << "french" << "&Oui" << "Annuler";
    QTest::newRow("spain") << "spain" << "&Sí" << "Cancelar";
    QTest::newRow("english") << "english" << "&Yes" << "Cancel";
}

void TestDialogs::qtTextsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, yes);
    QFETCH(QString, cancel);

    QCOMPARE(LoadQtTranslations(language), language != QLatin1String("english"));
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), yes);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), cancel);
}

void TestDialogs::qtTextsUnderTheGermanSwitch()
{
    Run run;
    SystemFacts facts;
    facts.version = OsVersion{6, 1, 0, -1};
    QVERIFY(SubMain(run.ctx, run.windows, QStringLiteral("/DEUTSCH"), QDir::tempPath(), facts));
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
    QCOMPARE(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText).left(5), QStringLiteral("Strg+"));
    // Texts of the language module stay as they are.
    QCOMPARE(run.windows.modeChooser().lblModus[0]->text(), run.ctx.Text(500));
}

void TestDialogs::everyControlHasAName_data()
{
    QTest::addColumn<QString>("window");
    for (const char *language : {"english", "german"}) {
        for (const char *window : {"offline", "online", "offline options", "online options", "mode chooser", "about"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(window), QLatin1String(language))))
                << QString::fromLatin1(window) + QLatin1Char('|') + QLatin1String(language);
    }
}

void TestDialogs::everyControlHasAName()
{
    QFETCH(QString, window);
    const QStringList parts = window.split(QLatin1Char('|'));
    Run run(parts[1]);
    QWidget *shown = nullptr;
    std::unique_ptr<QWidget> owned;
    if (parts[0] == QLatin1String("offline")) {
        shown = &run.offline();
    } else if (parts[0] == QLatin1String("online")) {
        shown = &run.online();
    } else if (parts[0] == QLatin1String("offline options")) {
        run.offline().MnuOpt->trigger();
        shown = run.offline().options();
    } else if (parts[0] == QLatin1String("online options")) {
        run.online().mnuSettings->trigger();
        shown = run.online().findChild<FrmOptionenOnline *>();
        if (!shown) {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<FrmOptionenOnline *>(top))
                    shown = dialog;
            }
        }
    } else if (parts[0] == QLatin1String("mode chooser")) {
        shown = &run.windows.modeChooser();
        shown->show();
    } else {
        owned = std::make_unique<frmSplash>(run.ctx);
        shown = owned.get();
        shown->show();
    }
    QVERIFY(shown);
    const QStringList nameless = NamelessControls(*shown);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
    if (auto *online = qobject_cast<frmOnline *>(shown))
        online->Timer2->stop();
}

void TestDialogs::namesFollowTheLanguage()
{
    for (const QString &language : {QStringLiteral("english"), QStringLiteral("german")}) {
        Run run(language);
        FrmMain &offline = run.offline();
        QCOMPARE(SpokenName(offline.Toolbar1[0]), run.ctx.Text(44));
        QCOMPARE(SpokenName(offline.Toolbar1[3]), run.ctx.Text(45));
        QCOMPARE(SpokenName(offline.List1), run.ctx.Text(833));
        QCOMPARE(SpokenName(offline.ProgressBar1), run.ctx.Text(834));
        frmOnline &online = run.online();
        // A heading over two inputs names each by its own part.
        const QStringList heading = run.ctx.Text(652).split(QRegularExpression(QStringLiteral("\\s{2,}")));
        QCOMPARE(SpokenName(online.devicePanel().txtLumoGrenze[0]), heading.first());
        QCOMPARE(SpokenName(online.devicePanel().txtLumoAktion[0]), heading.last());
        QCOMPARE(SpokenName(online.devicePanel().txtLogfile), run.ctx.Text(659));
        online.Timer2->stop();
    }
}

void TestDialogs::datesAndNoticesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("holder");
    QTest::newRow("english") << "english" << "3/8/2026" << "Tavo Connect developers";
    QTest::newRow("german") << "german" << "08.03.2026" << "Entwickler von Tavo Connect";
    QTest::newRow("french") << "french" << "08/03/2026" << "les développeurs de Tavo Connect";
    QTest::newRow("spain") << "spain" << "8/3/2026" << "los desarrolladores de Tavo Connect";
}

// The status bar's date, the product line and the notice of the start
// windows speak the chosen language, whatever the system's.
void TestDialogs::datesAndNoticesFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, date);
    QFETCH(QString, holder);
    Run run(language);
    run.ctx.LanguageName = language;
    FrmMain &offline = run.offline();
    offline.panel(1); // the clock panels are filled as the bar is made
    StatusPanels *panels = offline.findChild<StatusPanels *>();
    QVERIFY(panels);
    panels->refreshClock();
    QCOMPARE(offline.panel(2)->text(), date);
    frmModus &chooser = run.windows.modeChooser();
    QCOMPARE(chooser.lblCompanyProduct->text(), run.ctx.Text(928));
    QCOMPARE(chooser.lblTrademark->text(), run.ctx.Text(934));
    QVERIFY2(chooser.lblCopyright->text().endsWith(holder), qPrintable(chooser.lblCopyright->text()));
    QVERIFY(chooser.lblCopyright->text().contains(QStringLiteral("2026")));
    frmSplash about(run.ctx);
    QCOMPARE(about.lblCopyright->text(), chooser.lblCopyright->text());
    QCOMPARE(about.lblCompanyProduct->text(), run.ctx.Text(928));
}

void TestDialogs::tabOrderAsLaidOut()
{
    Run run;
    FrmMain &offline = run.offline();
    QCOMPARE(TabChain(offline.BtnRdData, 2), (QList<QWidget *>{offline.BtnChkBat, offline.BtnDelRam}));

    frmOnline &online = run.online();
    QVERIFY(online.frmControl[1]->isVisible()); // protocol 2: the device panel
    online.resize(1000, 720);
    QApplication::processEvents();
    // The device buttons row by row, then the series (or monitoring) controls top to bottom.
    const auto panelChain = [&online] {
        QList<QWidget *> chain{online.devicePanel().cmdControl[0]};
        for (QWidget *next : TabChain(online.devicePanel().cmdControl[0], 60)) {
            if (!online.frmControl[1]->isAncestorOf(next))
                break;
            chain.append(next);
        }
        return chain;
    };
    QList<QWidget *> chain = panelChain();
    QStringList names;
    QCOMPARE(chain.mid(0, 9), (QList<QWidget *>{online.devicePanel().cmdControl[0], online.devicePanel().cmdControl[1], online.devicePanel().cmdControl[2],
                                                 online.devicePanel().cmdControl[5], online.devicePanel().cmdControl[3], online.devicePanel().cmdControl[6],
                                                 online.devicePanel().cmdControl[10], online.devicePanel().cmdControl[4], online.devicePanel().cmdControl[9]}));
    QVERIFY(chain.contains(online.devicePanel().txtLumoIntervall));
    QString wrong = FirstOutOfReadingOrder(chain, online);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    online.devicePanel().OptionLumo_Click(1); // the monitoring
    QApplication::processEvents();
    chain = panelChain();
    names.clear();
    for (QWidget *w : TabChain(online.devicePanel().cmdControl[0], 40))
        names << w->objectName() + QLatin1Char('/') + w->parentWidget()->objectName();
    QVERIFY2(chain.contains(online.devicePanel().txtLumoGrenze[0]), qPrintable(names.join(QLatin1Char(' '))));
    QVERIFY(chain.contains(online.devicePanel().txtLogfile));
    QVERIFY(chain.indexOf(online.devicePanel().txtLumoGrenze[0]) < chain.indexOf(online.devicePanel().txtLumoAktion[0]));
    QVERIFY(chain.indexOf(online.devicePanel().txtLumoAktion[0]) < chain.indexOf(online.devicePanel().txtLumoGrenze[1]));
    wrong = FirstOutOfReadingOrder(chain, online);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Read-only displays and tool bar buttons are no Tab stops.
    for (QLineEdit *edit : online.findChildren<QLineEdit *>()) {
        if (edit->isReadOnly())
            QVERIFY2(!(edit->focusPolicy() & Qt::TabFocus), qPrintable(edit->objectName()));
    }
    for (QToolButton *button : online.Toolbar1)
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    online.Timer2->stop();

    // The mode chooser's buttons answer to their mnemonics.
    frmModus &chooser = run.windows.modeChooser();
    QVERIFY(chooser.BtnOffline->text().contains(QLatin1Char('&')));
    QVERIFY(chooser.BtnOnline->text().contains(QLatin1Char('&')));
    QVERIFY(QKeySequence::mnemonic(chooser.BtnOffline->text()) != QKeySequence::mnemonic(chooser.BtnOnline->text()));
}

void TestDialogs::ownIconsWithoutATheme()
{
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    Run run;
    FrmMain &offline = run.offline();
    const auto picture = [](const QIcon &icon) { return icon.pixmap(QSize(24, 24)).toImage(); };
    const std::pair<int, const char *> expected[] = {
        {0, "document-save"}, {1, "preferences-system"}, {3, "application-exit"}, {4, "document-print"}};
    for (const auto &[index, name] : expected) {
        const QIcon own = OwnIcon(QLatin1String(name));
        QVERIFY2(!own.isNull() && !picture(own).isNull(), name);
        QCOMPARE(picture(offline.Toolbar1[size_t(index)]->icon()), picture(own));
    }
    frmOnline &online = run.online();
    QCOMPARE(picture(online.Toolbar1[2]->icon()), picture(OwnIcon(QStringLiteral("zoom-in"))));
    online.Timer2->stop();
}

void TestDialogs::aboutBoxAndFramesAsDesigned()
{
    Run run;
    frmSplash about(run.ctx);
    about.show();
    QVERIFY(!about.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(about.minimumSize(), about.maximumSize());

    run.offline().MnuOpt->trigger();
    auto *units = run.offline().options()->findChild<QGroupBox *>(QStringLiteral("frmUnit"));
    QVERIFY(units);
    QCOMPARE(units->title(), run.ctx.Text(22)); // in the window's language, as its page
}

void TestDialogs::statusPanelsFitAtMinimumSize()
{
    Run run;
    FrmMain &offline = run.offline();
    offline.panel(4)->setText(run.ctx.Text(2));
    offline.panel(5)->setText(QStringLiteral("250"));
    offline.panel(6)->setText(QStringLiteral("1023 / 1023"));
    offline.resize(offline.minimumSizeHint());
    QApplication::processEvents();

    for (int number = 1; number < 6; ++number) {
        const QRect left = offline.panel(number)->geometry();
        const QRect right = offline.panel(number + 1)->geometry();
        QVERIFY2(left.right() < right.left(), qPrintable(QStringLiteral("panels %1 and %2").arg(number).arg(number + 1)));
        QVERIFY(offline.panel(number)->width() >= offline.panel(number)->minimumSizeHint().width());
    }
    QVERIFY(offline.panel(6)->geometry().right() <= offline.statusBar()->width());

    // The online window with its broker panel showing a long German state.
    frmOnline &online = run.online();
    online.Timer2->stop();
    online.panel(3)->setText(QStringLiteral("COM2: Gerät getrennt, warte auf das Gerät ..."));
    online.mqttPanel()->setText(QStringLiteral("MQTT verbindet neu, 100000 in Warteschlange"));
    online.mqttPanel()->show();
    online.resize(online.minimumSizeHint());
    QApplication::processEvents();
    online.resize(online.minimumSize());
    QApplication::processEvents();
    for (int number = 1; number < 5; ++number)
        QVERIFY2(online.panel(number)->geometry().right() < online.panel(number + 1)->geometry().left(),
                 qPrintable(QStringLiteral("panels %1 and %2").arg(number).arg(number + 1)));
    QVERIFY(online.panel(5)->geometry().right() < online.mqttPanel()->geometry().left());
    QVERIFY(online.mqttPanel()->width() >= online.mqttPanel()->minimumSizeHint().width());
    QVERIFY(online.mqttPanel()->geometry().right() <= online.statusBar()->width());
}

void TestDialogs::documentOpenerFailureIsTold_data()
{
    QTest::addColumn<int>("openerExit");
    QTest::addColumn<bool>("told");
    QTest::newRow("a browser opened it") << 0 << false;
    QTest::newRow("no program for the document") << 3 << true;
    QTest::newRow("the program failed") << 4 << true;
}

// The desktop's opener runs on; its exit status says later whether the
// document could be shown.
void TestDialogs::documentOpenerFailureIsTold()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QFETCH(int, openerExit);
    QFETCH(bool, told);
    QTemporaryDir folder;
    const QString opener = folder.filePath(QStringLiteral("xdg-open"));
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1/opened\"\nexit %2\n").arg(folder.path()).arg(openerExit).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile document(folder.filePath(QStringLiteral("help_en.html")));
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.close();

    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path().toLocal8Bit() + ':' + path);
    DesktopShell shell;
    bool notOpened = false;
    const bool started = shell.openDocument(QStringLiteral("help_en.html"), folder.path(), [&] { notOpened = true; });
    qputenv("PATH", path);
    QVERIFY(started);
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(folder.filePath(QStringLiteral("opened"))); }));
    QTest::qWait(200);
    if (told)
        QTRY_VERIFY(notOpened);
    else
        QVERIFY(!notOpened);
#else
    QSKIP("xdg-open is the opener of Linux desktops");
#endif
}

void TestDialogs::messageBoxButtonsHaveMnemonics_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("english") << "english";
    QTest::newRow("german") << "german";
    QTest::newRow("french") << "french";
    QTest::newRow("spain") << "spain";
}

// Every button of a question answers to Alt and a letter of its own.
void TestDialogs::messageBoxButtonsHaveMnemonics()
{
    QFETCH(QString, language);
    LoadQtTranslations(language);
    for (const MsgButtons buttons : {MsgButtons::SaveDiscardCancel, MsgButtons::YesNo, MsgButtons::AbortRetryIgnore}) {
        QStringList letters;
        OnNextMessageBox([&](QMessageBox &box) {
            for (QAbstractButton *button : box.buttons()) {
                const QString text = button->text();
                const qsizetype mark = text.indexOf(QLatin1Char('&'));
                if (mark >= 0 && mark + 1 < text.size())
                    letters.append(text.at(mark + 1).toLower());
            }
            box.reject();
        });
        QtMessages messages;
        messages.show(QStringLiteral("Question"), buttons, MsgIcon::Question, QString());
        QCOMPARE(letters.size(), buttons == MsgButtons::YesNo ? 2 : 3);
        QCOMPARE(QSet<QString>(letters.cbegin(), letters.cend()).size(), letters.size());
    }
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
