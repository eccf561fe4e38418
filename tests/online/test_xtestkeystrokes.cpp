// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "KeyLookup.h"
#include "KeystrokeOutput.h"
#include "SendKeys.h"
#include "XTestKeystrokeBackend.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(KeyStroke)

namespace {

using Strokes = QList<KeyStroke>;

// X modifier bits as key events report them.
constexpr quint32 XShiftMask = 0x01;
constexpr quint32 XMod5Mask = 0x80; // level 3 (AltGr) in the shipped layouts

// Typed after the strokes of a test: once it is in the editor, everything
// before it is too. The rows never type it themselves.
constexpr QChar EndMark = u'#';

struct ReceivedKey
{
    int key;
    QString text;
    quint32 keycode;
    quint32 nativeModifiers;
    Qt::KeyboardModifiers modifiers;
};

// Records every key press the editor gets.
class KeyRecorder final : public QObject
{
public:
    QList<ReceivedKey> presses;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            presses.append({key->key(), key->text(), key->nativeScanCode(), key->nativeModifiers(), key->modifiers()});
        }
        return QObject::eventFilter(watched, event);
    }
};

Strokes ValueStrokes(const QString &value, bool enter, bool tab, bool unit = false)
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    ctx.SendKeyEnter = enter;
    ctx.SendKeyTab = tab;
    ctx.SendKeyUnit = unit;
    ctx.SendKeyAR = false;
    return ValueKeystrokes(ctx, value);
}

bool SetLayout(const QString &layout)
{
    return QProcess::execute(QStringLiteral("setxkbmap"), {layout}) == 0;
}

} // namespace

class TestXTestKeystrokes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void typesIntoTheFocusedWindow_data();
    void typesIntoTheFocusedWindow();
    void usesTheKeysOfTheActiveLayout_data();
    void usesTheKeysOfTheActiveLayout();
    void namedKeysAndModifiers();
    void borrowedKeysOutlastQuickTypings();
    void borrowedKeysAreGivenBack();

private:
    void useLayout(const QString &layout);
    // Types strokes and waits until the editor got all of them.
    void typeAndWait(const Strokes &strokes);
    QString typedText() const;

    std::unique_ptr<XTestKeystrokeBackend> m_backend;
    std::unique_ptr<QPlainTextEdit> m_editor;
    KeyRecorder m_recorder;
};

void TestXTestKeystrokes::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X11 display: run under xvfb-run.");
    m_backend = std::make_unique<XTestKeystrokeBackend>();
    QString why;
    if (!m_backend->available(&why))
        QSKIP(qPrintable(why));

    m_editor = std::make_unique<QPlainTextEdit>();
    m_editor->setWindowTitle(QStringLiteral("Keystroke target"));
    m_editor->installEventFilter(&m_recorder);
    m_editor->resize(400, 200);
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    m_editor->setFocus();
}

void TestXTestKeystrokes::cleanupTestCase()
{
    if (!m_editor)
        return;
    // Other programs on this display get the usual layout back.
    SetLayout(QStringLiteral("us"));
    m_editor.reset();
    m_backend.reset();
}

void TestXTestKeystrokes::init()
{
    if (!m_editor)
        QSKIP("No keystroke target.");
    m_editor->clear();
    m_recorder.presses.clear();
    if (!m_editor->isActiveWindow()) {
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    }
}

void TestXTestKeystrokes::useLayout(const QString &layout)
{
    if (!SetLayout(layout))
        QSKIP(qPrintable(QStringLiteral("setxkbmap cannot switch to the %1 layout here.").arg(layout)));
    // The server must really have switched, or the rows would prove nothing.
    const std::optional<KeyToPress> plus = FindKeyPress(m_backend->keyboardMap(), '+');
    QVERIFY(plus);
    QCOMPARE(plus->shift, layout == u"us");
}

void TestXTestKeystrokes::typeAndWait(const Strokes &strokes)
{
    const qsizetype marks = m_editor->toPlainText().count(EndMark) + 1;
    m_backend->type(strokes + Strokes{KeyStroke::Character(EndMark.unicode())});
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->toPlainText().count(EndMark), marks, 10000);
}

QString TestXTestKeystrokes::typedText() const
{
    return m_editor->toPlainText().remove(EndMark);
}

void TestXTestKeystrokes::typesIntoTheFocusedWindow_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<Strokes>("strokes");
    QTest::addColumn<QString>("expected");

    for (const char *layout : {"us", "de"}) {
        const QString name = QString::fromLatin1(layout);
        const auto row = [&](const char *title) -> QTestData & { return QTest::addRow("%s: %s", layout, title) << name; };
        row("signed value, unit dropped, Enter") << ValueStrokes(QStringLiteral("+12.34 mm"), true, false)
                                                 << QStringLiteral("+12.34\n");
        row("Enter then Tab") << ValueStrokes(QStringLiteral("-0,5"), true, true) << QStringLiteral("-0,5\n\t");
        row("at sign") << ValueStrokes(QStringLiteral("@"), false, false) << QStringLiteral("@");
        row("degree and micro") << ValueStrokes(QStringLiteral("20 °C 12 µm"), false, false, true)
                                << QStringLiteral("20 °C 12 µm");
        row("characters on no key") << ValueStrokes(QStringLiteral("✓ 3 Ω ✓"), false, false)
                                    << QStringLiteral("✓ 3 Ω ✓");
        row("Shift held by the stroke") << ParseSendKeys(QStringLiteral("+a+(bc)d")) << QStringLiteral("ABCd");
        row("Control+A, Backspace") << ParseSendKeys(QStringLiteral("xy^a{BS}z")) << QStringLiteral("z");
        row("Control+A, Delete") << ParseSendKeys(QStringLiteral("xy^a{DEL}1")) << QStringLiteral("1");
        row("control character skipped") << LiteralKeystrokes(QStringLiteral("1\a2")) << QStringLiteral("12");
    }
}

void TestXTestKeystrokes::typesIntoTheFocusedWindow()
{
    QFETCH(QString, layout);
    QFETCH(Strokes, strokes);
    QFETCH(QString, expected);

    useLayout(layout);
    typeAndWait(strokes);
    QCOMPARE(typedText(), expected);
}

void TestXTestKeystrokes::usesTheKeysOfTheActiveLayout_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("character");
    QTest::addColumn<quint32>("keycode");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("level3");

    QTest::newRow("us: plus is Shift on the equal key") << "us" << "+" << 21u << true << false;
    QTest::newRow("de: plus has a key of its own") << "de" << "+" << 35u << false << false;
    QTest::newRow("us: at is Shift+2") << "us" << "@" << 11u << true << false;
    QTest::newRow("de: at is AltGr+Q") << "de" << "@" << 24u << false << true;
    QTest::newRow("de: minus key") << "de" << "-" << 61u << false << false;
}

// The key events carry the keycodes and modifiers of the active layout.
void TestXTestKeystrokes::usesTheKeysOfTheActiveLayout()
{
    QFETCH(QString, layout);
    QFETCH(QString, character);
    QFETCH(quint32, keycode);
    QFETCH(bool, shift);
    QFETCH(bool, level3);

    useLayout(layout);
    typeAndWait(LiteralKeystrokes(character));
    QCOMPARE(typedText(), character);

    const auto typed = std::find_if(m_recorder.presses.cbegin(), m_recorder.presses.cend(),
                                    [&](const ReceivedKey &key) { return key.text == character; });
    QVERIFY(typed != m_recorder.presses.cend());
    QCOMPARE(typed->keycode, keycode);
    QCOMPARE(bool(typed->nativeModifiers & XShiftMask), shift);
    QCOMPARE(bool(typed->nativeModifiers & XMod5Mask), level3);
}

void TestXTestKeystrokes::namedKeysAndModifiers()
{
    useLayout(QStringLiteral("us"));
    typeAndWait(ParseSendKeys(QStringLiteral("{ENTER}{TAB}{BS}{ESC}{DEL}%x")));

    QList<int> keys;
    for (const ReceivedKey &press : std::as_const(m_recorder.presses)) {
        if (press.text.isEmpty() && press.key >= Qt::Key_Shift && press.key <= Qt::Key_AltGr)
            continue; // the modifiers held around keys
        keys.append(press.key);
    }
    const QList<int> expected{Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Escape,
                              Qt::Key_Delete, Qt::Key_X, Qt::Key_NumberSign};
    QCOMPARE(keys, expected);
    const auto altX = std::find_if(m_recorder.presses.cbegin(), m_recorder.presses.cend(),
                                   [](const ReceivedKey &key) { return key.key == Qt::Key_X; });
    QVERIFY(altX->modifiers.testFlag(Qt::AltModifier));
}

// Two values right after each other: the second typing must not take away
// the key the first one borrowed before the target has read it.
void TestXTestKeystrokes::borrowedKeysOutlastQuickTypings()
{
    useLayout(QStringLiteral("us"));
    m_backend->type(LiteralKeystrokes(QStringLiteral("✓")));
    m_backend->type(LiteralKeystrokes(QStringLiteral("Ω")));
    m_backend->type(LiteralKeystrokes(QStringLiteral("✓")));
    typeAndWait({});
    QCOMPARE(typedText(), QStringLiteral("✓Ω✓"));
}

// A borrowed key is given back by a later typing and when the backend goes.
void TestXTestKeystrokes::borrowedKeysAreGivenBack()
{
    useLayout(QStringLiteral("us"));
    const auto bound = [this](char32_t c) {
        return FindKeyPress(m_backend->keyboardMap(), *KeysymOfCharacter(c)).has_value();
    };
    {
        XTestKeystrokeBackend backend(std::chrono::milliseconds::zero());
        backend.type(LiteralKeystrokes(QStringLiteral("✓")));
        typeAndWait({});
        QCOMPARE(typedText(), QStringLiteral("✓"));
        QVERIFY(bound(U'✓'));

        backend.type(LiteralKeystrokes(QStringLiteral("Ω")));
        typeAndWait({});
        QCOMPARE(typedText(), QStringLiteral("✓Ω"));
        QVERIFY(!bound(U'✓'));
        QVERIFY(bound(U'Ω'));
    }
    QVERIFY(!bound(U'Ω'));
}

int main(int argc, char **argv)
{
    // Without a display the xcb platform would abort; the tests then skip.
    if (!XTestKeystrokeBackend().available(nullptr))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestXTestKeystrokes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_xtestkeystrokes.moc"
