// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "KeystrokeBackendChoice.h"
#include "Language.h"
#include "TestEnvironment.h"

#include <QTest>

Q_DECLARE_METATYPE(DesktopSession::Type)

namespace {

using Kind = KeystrokeBackendKind;

QString Names(const QList<Kind> &kinds)
{
    QStringList names;
    for (Kind kind : kinds) {
        switch (kind) {
        case Kind::X11:
            names << QStringLiteral("X11");
            break;
        case Kind::VirtualKeyboard:
            names << QStringLiteral("VirtualKeyboard");
            break;
        case Kind::Portal:
            names << QStringLiteral("Portal");
            break;
        case Kind::None:
            names << QStringLiteral("None");
            break;
        }
    }
    return names.join(QLatin1Char(','));
}

QProcessEnvironment Environment(const QStringList &variables)
{
    QProcessEnvironment env;
    for (const QString &variable : variables)
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    return env;
}

} // namespace

// Which way keystrokes take follows from the session's environment and what
// the desktop offers; how the program's own window is shown plays no part.
class TestKeystrokeChoice : public QObject
{
    Q_OBJECT

private slots:
    void candidatesFromTheEnvironment_data();
    void candidatesFromTheEnvironment();
    void firstOfferedCandidateIsChosen_data();
    void firstOfferedCandidateIsChosen();
    void messageNamesTheDesktop_data();
    void messageNamesTheDesktop();
};

void TestKeystrokeChoice::candidatesFromTheEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<DesktopSession::Type>("type");
    QTest::addColumn<QString>("candidates");

    const auto wayland = DesktopSession::Type::Wayland;
    const auto x11 = DesktopSession::Type::X11;
    QTest::newRow("GNOME on Wayland")
        << QStringList{"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
        << wayland << "VirtualKeyboard,Portal";
    QTest::newRow("KDE Plasma on Wayland")
        << QStringList{"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=KDE", "WAYLAND_DISPLAY=wayland-0"} << wayland
        << "VirtualKeyboard,Portal";
    QTest::newRow("sway") << QStringList{"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=sway",
                                         "WAYLAND_DISPLAY=wayland-1"}
                          << wayland << "VirtualKeyboard,Portal";
    QTest::newRow("session type written in capitals")
        << QStringList{"XDG_SESSION_TYPE=Wayland"} << wayland << "VirtualKeyboard,Portal";
    QTest::newRow("program under XWayland in a Wayland session")
        << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=xcb"}
        << wayland << "VirtualKeyboard,Portal";
    QTest::newRow("program offscreen in a Wayland session")
        << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=offscreen"} << wayland
        << "VirtualKeyboard,Portal";
    QTest::newRow("GNOME on Xorg") << QStringList{"XDG_SESSION_TYPE=x11", "XDG_CURRENT_DESKTOP=GNOME", "DISPLAY=:0"}
                                   << x11 << "X11";
    QTest::newRow("X11 session with a nested compositor")
        << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-1"} << x11 << "X11";
    QTest::newRow("program as a native Wayland client in an X11 session")
        << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"} << x11 << "X11";
    QTest::newRow("X server started from a console")
        << QStringList{"XDG_SESSION_TYPE=tty", "DISPLAY=:0"} << x11 << "X11";
    QTest::newRow("compositor started from a console")
        << QStringList{"XDG_SESSION_TYPE=tty", "WAYLAND_DISPLAY=wayland-1", "DISPLAY=:1"} << wayland
        << "VirtualKeyboard,Portal";
    QTest::newRow("no session type, an X display") << QStringList{"DISPLAY=:0"} << x11 << "X11";
    QTest::newRow("remote shell without a desktop")
        << QStringList{"XDG_SESSION_TYPE=tty"} << DesktopSession::Type::Unknown << "";
    QTest::newRow("nothing at all") << QStringList{} << DesktopSession::Type::Unknown << "";
}

void TestKeystrokeChoice::candidatesFromTheEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(DesktopSession::Type, type);
    QFETCH(QString, candidates);

    const DesktopSession session = DesktopSession::FromEnvironment(Environment(environment));
    QCOMPARE(session.type, type);
    QCOMPARE(Names(KeystrokeBackendCandidates(session)), candidates);
}

void TestKeystrokeChoice::firstOfferedCandidateIsChosen_data()
{
    QTest::addColumn<DesktopSession::Type>("type");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("chosen");

    const auto wayland = DesktopSession::Type::Wayland;
    QTest::newRow("sway offers its virtual keyboard") << wayland << "VirtualKeyboard,Portal" << "VirtualKeyboard"
                                                      << "VirtualKeyboard";
    QTest::newRow("GNOME offers the portal only") << wayland << "Portal" << "VirtualKeyboard,Portal" << "Portal";
    QTest::newRow("a Wayland desktop with neither") << wayland << "" << "VirtualKeyboard,Portal" << "None";
    QTest::newRow("an X11 session is never typed into as Wayland")
        << DesktopSession::Type::X11 << "VirtualKeyboard,Portal" << "X11" << "None";
    QTest::newRow("X11 with XTest") << DesktopSession::Type::X11 << "X11" << "X11" << "X11";
    QTest::newRow("no desktop") << DesktopSession::Type::Unknown << "X11,VirtualKeyboard,Portal" << "" << "None";
}

void TestKeystrokeChoice::firstOfferedCandidateIsChosen()
{
    QFETCH(DesktopSession::Type, type);
    QFETCH(QString, offered);
    QFETCH(QString, asked);
    QFETCH(QString, chosen);

    DesktopSession session;
    session.type = type;
    QList<Kind> askedKinds;
    const Kind kind = ChooseKeystrokeBackend(session, [&](Kind candidate) {
        askedKinds << candidate;
        return offered.split(QLatin1Char(',')).contains(Names({candidate}));
    });
    QCOMPARE(Names(askedKinds), asked);
    QCOMPARE(Names({kind}), chosen);
}

void TestKeystrokeChoice::messageNamesTheDesktop_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<DesktopSession::Type>("type");
    QTest::addColumn<QString>("begins");

    QTest::newRow("English, two names") << "english" << "ubuntu:GNOME" << DesktopSession::Type::Wayland
                                        << "Desktop found: ubuntu, GNOME (Wayland session).";
    QTest::newRow("English, no name") << "english" << "" << DesktopSession::Type::Unknown
                                      << "Desktop found: unknown (unknown session).";
    QTest::newRow("German") << "german" << "weston" << DesktopSession::Type::Wayland
                            << "Gefundener Desktop: weston (Wayland-Sitzung).";
}

// Where nothing fits, the message says what was found and what would make it work.
void TestKeystrokeChoice::messageNamesTheDesktop()
{
    QFETCH(QString, language);
    QFETCH(QString, desktop);
    QFETCH(DesktopSession::Type, type);
    QFETCH(QString, begins);

    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    ctx.ProgramDirectory = ShippedProgramDirectory();
    LoadLanguage(ctx, language);
    DesktopSession session;
    session.type = type;
    session.desktop = desktop;
    const QString text = NoKeystrokeBackendText(ctx, session);
    QVERIFY2(text.startsWith(begins), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("xdg-desktop-portal-gnome")), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestKeystrokeChoice)
#include "test_keystrokechoice.moc"
