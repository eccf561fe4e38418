// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "DesktopKeystrokes.h"
#include "FakeSeams.h"
#include "KeystrokeOutput.h"
#include "PortalKeystrokeBackend.h"
#include "PrivateSessionBus.h"
#include "Settings.h"
#include "StandInPortal.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString RefusedText = QStringLiteral("The desktop did not allow typing.");
const QString WithdrawnText = QStringLiteral("The desktop withdrew the permission.");
const QString NoAnswerText = QStringLiteral("The desktop did not answer.");
const QString UnavailableText = QStringLiteral("Keystrokes cannot be typed on this desktop.");

// A GNOME session on Wayland whose compositor cannot be reached: only the portal is left.
QProcessEnvironment GnomeOnWayland()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("/nonexistent/wayland-0"));
    return env;
}

void UseTexts(AppContext &ctx)
{
    ctx.LangText[KeystrokeOutput::UnavailableTextIndex] = UnavailableText;
    ctx.LangText[KeystrokeTexts::Refused] = RefusedText;
    ctx.LangText[KeystrokeTexts::Withdrawn] = WithdrawnText;
    ctx.LangText[KeystrokeTexts::NoAnswer] = NoAnswerText;
    ctx.LangText[KeystrokeTexts::NothingFits] = QStringLiteral("Desktop found: %1 (%2 session).");
}

} // namespace

// The remote-desktop portal path against a stand-in portal service on a
// private session bus: what the program asks the desktop, in which order,
// and which key symbols it sends.
class TestPortalKeystrokes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void asksTheDesktopInOrder_data();
    void asksTheDesktopInOrder();
    void valuesGoAsKeySymbols_data();
    void valuesGoAsKeySymbols();
    void refusalTurnsKeystrokeOutputOff();
    void unansweredQuestionIsTakenBack();
    void withdrawnPermissionStopsTyping();
    void keptPermissionSparesTheQuestionNextRun();
    void desktopWithoutAnyWayIsNamed();

private:
    std::unique_ptr<PortalKeystrokeBackend> backend(const QString &restoreToken = QString(),
                                                    std::chrono::milliseconds userPatience = std::chrono::seconds(30));

    PrivateSessionBus m_bus;
    std::unique_ptr<StandInPortal> m_portal;
    QStringList m_keptTokens;
};

void TestPortalKeystrokes::initTestCase()
{
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
    // The program's own session bus is the private one, before anyone uses it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    m_portal = std::make_unique<StandInPortal>(m_bus.address());
    QVERIFY(m_portal->isServing());
}

void TestPortalKeystrokes::init()
{
    // What the last test's program sent without waiting (its session's end)
    // has arrived once an answer to a later call has: the bus keeps the order.
    QVERIFY(PortalKeystrokeBackend::offered(QDBusConnection::sessionBus(), nullptr));
    m_portal->reset();
    m_keptTokens.clear();
}

std::unique_ptr<PortalKeystrokeBackend> TestPortalKeystrokes::backend(const QString &restoreToken,
                                                                      std::chrono::milliseconds userPatience)
{
    return std::make_unique<PortalKeystrokeBackend>(
        QDBusConnection::sessionBus(), PortalKeystrokeBackend::Texts{RefusedText, WithdrawnText, NoAnswerText},
        restoreToken, [this](const QString &token) { m_keptTokens << token; }, userPatience);
}

void TestPortalKeystrokes::asksTheDesktopInOrder_data()
{
    QTest::addColumn<uint>("version");
    QTest::addColumn<QString>("keptToken");
    QTest::addColumn<QString>("selectDevices");

    QTest::newRow("first run: the permission is to be kept")
        << 2u << QString() << QStringLiteral("SelectDevices types=1 persist_mode=2");
    QTest::newRow("a kept permission goes along")
        << 2u << QStringLiteral("a1b2-c3") << QStringLiteral("SelectDevices types=1 persist_mode=2 restore_token=a1b2-c3");
    QTest::newRow("an old portal keeps nothing") << 1u << QStringLiteral("a1b2-c3") << QStringLiteral("SelectDevices types=1");
}

// Only the switch-on asks; the back-end once made, the bus hears nothing of
// it. Asking once is enough for the rest of the run, and the session ends
// with the back-end.
void TestPortalKeystrokes::asksTheDesktopInOrder()
{
    QFETCH(uint, version);
    QFETCH(QString, keptToken);
    QFETCH(QString, selectDevices);
    StandInPortal::Script script;
    script.version = version;
    m_portal->reset(script);

    auto typing = backend(keptToken);
    QVERIFY(m_portal->calls().isEmpty());
    QVERIFY(!typing->available(nullptr));
    QString why;
    QVERIFY2(typing->start(&why), qPrintable(why));
    QVERIFY(typing->start(&why));
    QVERIFY(typing->available(nullptr));
    typing.reset();
    QVERIFY(QTest::qWaitFor([&] { return m_portal->calls().contains(QLatin1String("Close")); }));
    const QStringList expected{QStringLiteral("Get AvailableDeviceTypes"), QStringLiteral("Get version"),
                               QStringLiteral("CreateSession"), selectDevices, QStringLiteral("Start"),
                               QStringLiteral("Close")};
    QCOMPARE(m_portal->calls(), expected);
}

void TestPortalKeystrokes::valuesGoAsKeySymbols_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<bool>("unit");
    QTest::addColumn<QString>("typed");

    QTest::newRow("decimal comma, Enter") << QStringList{"+12,34 mm", "-0,5 mm"} << true << false << false
                                          << QStringLiteral("+12,34\n-0,5\n");
    QTest::newRow("decimal point, Enter then Tab") << QStringList{"-1.25", "+3.75"} << true << true << false
                                                   << QStringLiteral("-1.25\n\t+3.75\n\t");
    QTest::newRow("unit kept, Tab only") << QStringList{"+1.5 mm", "-2.25 inch"} << false << true << true
                                         << QStringLiteral("+1.5 mm\t-2.25 inch\t");
    QTest::newRow("characters beyond Latin-1") << QStringList{QString::fromUtf8("+0,25 µm ±0,01 ‰")} << true << false
                                               << true << QString::fromUtf8("+0,25 µm ±0,01 ‰\n");
}

// Every character as its own key symbol (plus and minus too, never as
// modifiers), pressed and released; the named keys as Return and Tab.
void TestPortalKeystrokes::valuesGoAsKeySymbols()
{
    QFETCH(QStringList, values);
    QFETCH(bool, enter);
    QFETCH(bool, tab);
    QFETCH(bool, unit);
    QFETCH(QString, typed);

    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    ctx.SendKeyEnter = enter;
    ctx.SendKeyTab = tab;
    ctx.SendKeyUnit = unit;
    auto typing = backend();
    KeystrokeOutput output(ctx, typing.get());
    QVERIFY(output.KeystrokeModeSwitchedOn());
    for (const QString &value : values)
        QVERIFY(output.SendValueAsKeys(value));

    const qsizetype keys = typed.toUcs4().size() * 2;
    QVERIFY(QTest::qWaitFor([&] { return m_portal->keysyms().size() >= keys; }));
    QCOMPARE(m_portal->typedText(), typed);
    const QList<QPair<int, uint>> sent = m_portal->keysyms();
    QCOMPARE(sent.size(), keys);
    for (qsizetype i = 0; i < sent.size(); i += 2) {
        QCOMPARE(sent.at(i).second, 1u);
        QCOMPARE(sent.at(i + 1), qMakePair(sent.at(i).first, 0u));
    }
    QVERIFY(fakes.messages.shown.isEmpty());
}

void TestPortalKeystrokes::refusalTurnsKeystrokeOutputOff()
{
    StandInPortal::Script refusing;
    refusing.startAnswer = 1;
    m_portal->reset(refusing);
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    UseTexts(ctx);
    auto typing = backend();
    KeystrokeOutput output(ctx, typing.get());

    QVERIFY(!output.KeystrokeModeSwitchedOn());
    QCOMPARE(fakes.messages.texts(), QStringList{UnavailableText + QLatin1Char(' ') + RefusedText});
    QCOMPARE(fakes.messages.shown.first().icon, MsgIcon::Critical);
    QVERIFY(!output.SendValueAsKeys(QStringLiteral("+1,5")));
    QVERIFY(m_portal->keysyms().isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return m_portal->calls().contains(QLatin1String("Close")); }));
    QVERIFY(m_keptTokens.isEmpty());
}

// The user leaves the desktop's question open: the program stops waiting,
// takes the question back and types nothing.
void TestPortalKeystrokes::unansweredQuestionIsTakenBack()
{
    StandInPortal::Script silent;
    silent.answerStart = false;
    m_portal->reset(silent);
    auto typing = backend(QString(), std::chrono::milliseconds(300));
    QString why;
    QVERIFY(!typing->start(&why));
    QCOMPARE(why, NoAnswerText);
    QVERIFY(QTest::qWaitFor([&] { return m_portal->calls().contains(QLatin1String("Close")); }));
    QCOMPARE(m_portal->calls().filter(QLatin1String("Close")),
             (QStringList{QStringLiteral("Request.Close"), QStringLiteral("Close")}));
    QVERIFY(!typing->available(nullptr));
}

void TestPortalKeystrokes::withdrawnPermissionStopsTyping()
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    UseTexts(ctx);
    auto typing = backend();
    KeystrokeOutput output(ctx, typing.get());
    QVERIFY(output.KeystrokeModeSwitchedOn());
    QVERIFY(output.SendValueAsKeys(QStringLiteral("1")));

    m_portal->endSession();
    QString why;
    QVERIFY(QTest::qWaitFor([&] { return !typing->available(&why); }));
    QCOMPARE(why, WithdrawnText);
    const qsizetype sent = m_portal->keysyms().size();
    QVERIFY(!output.SendValueAsKeys(QStringLiteral("2")));
    QVERIFY(!output.SendValueAsKeys(QStringLiteral("3")));
    QCOMPARE(fakes.messages.texts(), QStringList{UnavailableText + QLatin1Char(' ') + WithdrawnText});
    QTest::qWait(50);
    QCOMPARE(m_portal->keysyms().size(), sent);
}

// The program as it starts on a GNOME session: the desktop's token lands in
// the settings at the end of the run and goes along at the next start.
void TestPortalKeystrokes::keptPermissionSparesTheQuestionNextRun()
{
    TemporarySettings store;
    FakeSeams fakes;
    StandInPortal::Script keeping;
    keeping.tokenToGive = QStringLiteral("5d0c7e3a-0001");
    m_portal->reset(keeping);
    {
        AppContext ctx{fakes.seams()};
        LoadSettings(ctx);
        auto typing = CreateDesktopKeystrokeBackend(ctx, GnomeOnWayland());
        QString why;
        QVERIFY2(typing->start(&why), qPrintable(why));
        QCOMPARE(ctx.KeystrokeRestoreToken, QStringLiteral("5d0c7e3a-0001"));
        SaveSettings(ctx);
    }
    QVERIFY(m_portal->calls().contains(QStringLiteral("SelectDevices types=1 persist_mode=2")));

    keeping.tokenToGive = QStringLiteral("5d0c7e3a-0002");
    m_portal->reset(keeping);
    AppContext next{fakes.seams()};
    LoadSettings(next);
    auto typing = CreateDesktopKeystrokeBackend(next, GnomeOnWayland());
    QVERIFY(typing->start(nullptr));
    QVERIFY(m_portal->calls().contains(
        QStringLiteral("SelectDevices types=1 persist_mode=2 restore_token=5d0c7e3a-0001")));
    // Each token serves once: the new one is kept.
    QCOMPARE(next.KeystrokeRestoreToken, QStringLiteral("5d0c7e3a-0002"));
}

// A portal without a keyboard and no compositor to reach: the message names
// the desktop, and no question reaches it.
void TestPortalKeystrokes::desktopWithoutAnyWayIsNamed()
{
    StandInPortal::Script pointerOnly;
    pointerOnly.deviceTypes = 2;
    m_portal->reset(pointerOnly);
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    UseTexts(ctx);
    QTemporaryDir traceDir;
    ctx.DebugFilePath = traceDir.filePath(QStringLiteral("debug.txt"));
    QCOMPARE(DesktopKeystrokeBackendKind(GnomeOnWayland()), KeystrokeBackendKind::None);
    auto typing = CreateDesktopKeystrokeBackend(ctx, GnomeOnWayland());
    KeystrokeOutput output(ctx, typing.get());
    QVERIFY(!output.KeystrokeModeSwitchedOn());
    QCOMPARE(fakes.messages.texts(),
             QStringList{UnavailableText + QStringLiteral(" Desktop found: GNOME (Wayland session).")});
    QVERIFY(!m_portal->calls().contains(QLatin1String("CreateSession")));
    // The trace says what was tried and why it did not serve.
    const QString trace = QString::fromUtf8(ReadFile(ctx.DebugFilePath));
    QVERIFY2(trace.contains(QStringLiteral("Remote-Desktop-Portal nicht möglich: The desktop's remote-desktop portal offers no keyboard.")),
             qPrintable(trace));
    QVERIFY2(trace.contains(QStringLiteral("Tastaturausgabe über: keiner (Sitzung Wayland, Desktop 'GNOME')")),
             qPrintable(trace));
}

QTEST_GUILESS_MAIN(TestPortalKeystrokes)
#include "test_portalkeystrokes.moc"
