// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "DesktopKeystrokes.h"
#include "FakeSeams.h"
#include "HeadlessSway.h"
#include "KeystrokeOutput.h"
#include "WaylandKeystrokeBackend.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// Typed after the values of a row: once its line is there, so is all before it.
const QString EndMark = QStringLiteral("#");

struct ValueOptions
{
    bool enter = true;
    bool tab = false;
    bool unit = false;
};

void TypeValues(KeystrokeBackend &backend, const QStringList &values, ValueOptions options)
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    ctx.SendKeyEnter = options.enter;
    ctx.SendKeyTab = options.tab;
    ctx.SendKeyUnit = options.unit;
    ctx.SendKeyAR = false;
    KeystrokeOutput output(ctx, &backend);
    for (const QString &value : values)
        QVERIFY(output.SendValueAsKeys(value));
    backend.type(LiteralKeystrokes(EndMark) + QList<KeyStroke>{KeyStroke::Named(KeyName::Enter)});
    QVERIFY(fakes.messages.shown.isEmpty());
}

} // namespace

// Values typed through a virtual keyboard of a real (headless) compositor
// reach a Wayland client exactly, whatever layout the user has. The test
// itself runs on the offscreen platform without any X server.
class TestWaylandKeystrokes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesReachTheFocusedClient_data();
    void valuesReachTheFocusedClient();
    void layoutChangedWhileTyping();
    void sessionOfTheCompositorChoosesItsKeyboard();
    void lostCompositorIsToldNotTyped();

private:
    // What the terminal got since the last call, waiting for the end mark.
    QByteArray receivedSinceLastRow();

    std::unique_ptr<HeadlessSway> m_sway;
    // The user's own keyboard: a desktop always has one, so the seat never
    // loses its keyboard between the test's keyboards (clients would then
    // drop theirs and take the first keys of the next one late).
    std::unique_ptr<WaylandKeystrokeBackend> m_usersKeyboard;
    qsizetype m_seen = 0;
};

void TestWaylandKeystrokes::initTestCase()
{
    const QString missing = HeadlessSway::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(qEnvironmentVariableIsEmpty("DISPLAY"));
    m_sway = std::make_unique<HeadlessSway>();
    QVERIFY2(m_sway->start(), qPrintable(m_sway->error()));
    m_usersKeyboard = std::make_unique<WaylandKeystrokeBackend>();
    QVERIFY(m_usersKeyboard->available(nullptr));
}

QByteArray TestWaylandKeystrokes::receivedSinceLastRow()
{
    const QByteArray mark = EndMark.toUtf8() + '\n';
    if (!QTest::qWaitFor([&] { return m_sway->typed().mid(m_seen).contains(mark); }, 10000))
        return "(nothing arrived: " + m_sway->typed().mid(m_seen) + ")";
    const QByteArray all = m_sway->typed();
    const QByteArray row = all.mid(m_seen, all.indexOf(mark, m_seen) - m_seen);
    m_seen = all.indexOf(mark, m_seen) + mark.size();
    return row;
}

void TestWaylandKeystrokes::valuesReachTheFocusedClient_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<bool>("unit");
    QTest::addColumn<QByteArray>("received");

    QTest::newRow("US layout, decimal point, Enter")
        << "us" << QStringList{"+12.34 mm", "-0.50 mm"} << true << false << false << QByteArray("+12.34\n-0.50\n");
    QTest::newRow("German layout, decimal comma, Enter")
        << "de" << QStringList{"+12,34 mm", "-1,5 mm"} << true << false << false << QByteArray("+12,34\n-1,5\n");
    QTest::newRow("German layout, Enter then Tab")
        << "de" << QStringList{"-0,25", "+3,75"} << true << true << false << QByteArray("-0,25\n\t+3,75\n\t");
    QTest::newRow("US layout, Tab only, with the unit")
        << "us" << QStringList{"+1.5 mm", "-2.25 inch"} << false << true << true
        << QByteArray("+1.5 mm\t-2.25 inch\t");
    QTest::newRow("German layout, a character of no US key")
        << "de" << QStringList{QString::fromUtf8("+0,25 µm")} << true << false << true
        << QByteArray("+0,25 µm\n");
}

// Each row starts a keyboard of its own, so its very first key is the first
// key of a new keyboard: it must arrive too.
void TestWaylandKeystrokes::valuesReachTheFocusedClient()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, values);
    QFETCH(bool, enter);
    QFETCH(bool, tab);
    QFETCH(bool, unit);
    QFETCH(QByteArray, received);

    QVERIFY(m_sway->setLayout(layout));
    WaylandKeystrokeBackend backend;
    QString why;
    QVERIFY2(backend.available(&why), qPrintable(why));
    TypeValues(backend, values, {enter, tab, unit});
    QCOMPARE(receivedSinceLastRow(), received);
}

// The compositor gives its keyboards the user's new layout; the values stay as they are.
void TestWaylandKeystrokes::layoutChangedWhileTyping()
{
    QVERIFY(m_sway->setLayout(QStringLiteral("us")));
    WaylandKeystrokeBackend backend;
    QVERIFY(backend.available(nullptr));
    TypeValues(backend, {QStringLiteral("+1.25 mm")}, {});
    QCOMPARE(receivedSinceLastRow(), QByteArray("+1.25\n"));
    QVERIFY(m_sway->setLayout(QStringLiteral("de")));
    TypeValues(backend, {QStringLiteral("-7,5 mm"), QStringLiteral("+0,01 mm")}, {});
    QCOMPARE(receivedSinceLastRow(), QByteArray("-7,5\n+0,01\n"));
}

// The program as it starts in this session: the environment says Wayland,
// the compositor offers its keyboard, and that is the way the values take.
void TestWaylandKeystrokes::sessionOfTheCompositorChoosesItsKeyboard()
{
    QVERIFY(m_sway->setLayout(QStringLiteral("de")));
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_sway->socketPath());
    // Only the environment handed over tells where the compositor is.
    qunsetenv("WAYLAND_DISPLAY");
    const auto restore = qScopeGuard([&] { qputenv("WAYLAND_DISPLAY", QFile::encodeName(m_sway->socketPath())); });
    QCOMPARE(DesktopKeystrokeBackendKind(env), KeystrokeBackendKind::VirtualKeyboard);

    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    std::unique_ptr<KeystrokeBackend> backend = CreateDesktopKeystrokeBackend(ctx, env);
    QString why;
    QVERIFY2(backend->start(&why), qPrintable(why));
    TypeValues(*backend, {QStringLiteral("-12,5 mm")}, {});
    QCOMPARE(receivedSinceLastRow(), QByteArray("-12,5\n"));
}

// Last: it ends the compositor.
void TestWaylandKeystrokes::lostCompositorIsToldNotTyped()
{
    WaylandKeystrokeBackend backend;
    QVERIFY(backend.available(nullptr));
    m_usersKeyboard.reset();
    m_sway.reset();
    QString why;
    QVERIFY(QTest::qWaitFor([&] { return !backend.available(&why); }, 5000));
    QVERIFY2(why.contains(QLatin1String("Wayland")), qPrintable(why));
    backend.type(LiteralKeystrokes(QStringLiteral("1"))); // nothing to type into, and no crash
}

QTEST_GUILESS_MAIN(TestWaylandKeystrokes)
#include "test_waylandkeystrokes.moc"
