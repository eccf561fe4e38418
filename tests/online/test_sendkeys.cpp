// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "KeystrokeOutput.h"
#include "SendKeys.h"

#include <QTest>

Q_DECLARE_METATYPE(KeyStroke)

namespace {

using Strokes = QList<KeyStroke>;

constexpr KeyModifiers NoMods{};
constexpr KeyModifiers Shift{KeyModifier::Shift};
constexpr KeyModifiers Ctrl{KeyModifier::Control};
constexpr KeyModifiers Alt{KeyModifier::Alt};

// Each character of text as a character stroke with mods.
Strokes chars(const QString &text, KeyModifiers mods = NoMods)
{
    Strokes out;
    for (uint code : text.toUcs4())
        out.append(KeyStroke::Character(char32_t(code), mods));
    return out;
}

Strokes key(KeyName name, KeyModifiers mods = NoMods)
{
    return {KeyStroke::Named(name, mods)};
}

// Stands in for the desktop: records what the target application receives.
class RecordingBackend final : public KeystrokeBackend
{
public:
    bool available(QString *why) override
    {
        ++availabilityQuestions;
        if (!usable && why)
            *why = reason;
        return usable;
    }
    bool start(QString *why) override
    {
        ++starts;
        return available(why);
    }
    void type(const QList<KeyStroke> &strokes) override { received.append(strokes); }

    bool usable = true;
    QString reason;
    int availabilityQuestions = 0;
    int starts = 0;
    QList<KeyStroke> received;
};

} // namespace

class TestSendKeys : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseRoundTrip_data();
    void parseRoundTrip();
    void parseHostileInput_data();
    void parseHostileInput();
    void keystrokesText();
    void valueKeystrokes_data();
    void valueKeystrokes();
    void sendTypesValue();
    void sendWithoutBackendReportsOnce();
    void sendWithNullBackend();
    void switchOnWithoutBackendTellsAtOnce();
    void switchOnWithBackend();
};

void TestSendKeys::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Strokes>("expected");

    // Plain text and named keys
    QTest::newRow("empty") << "" << Strokes{};
    QTest::newRow("plain") << "12.34 mm" << chars("12.34 mm");
    QTest::newRow("non-latin letters") << "µm Öl" << chars("µm Öl");
    QTest::newRow("character beyond 16 bits") << QString::fromUcs4(U"a\U0001F600b") << chars(QString::fromUcs4(U"a\U0001F600b"));
    QTest::newRow("ENTER") << "{ENTER}" << key(KeyName::Enter);
    QTest::newRow("TAB") << "{TAB}" << key(KeyName::Tab);
    QTest::newRow("names ignore case") << "{enter}{Tab}" << key(KeyName::Enter) + key(KeyName::Tab);
    QTest::newRow("tilde is Enter") << "1~2" << chars("1") + key(KeyName::Enter) + chars("2");
    QTest::newRow("BACKSPACE, BS, BKSP") << "{BACKSPACE}{BS}{BKSP}"
                                         << key(KeyName::Backspace) + key(KeyName::Backspace) + key(KeyName::Backspace);
    QTest::newRow("ESC, ESCAPE") << "{ESC}{ESCAPE}" << key(KeyName::Escape) + key(KeyName::Escape);
    QTest::newRow("DEL, DELETE") << "{DEL}{DELETE}" << key(KeyName::Delete) + key(KeyName::Delete);
    QTest::newRow("value then Enter then Tab") << "5{ENTER}{TAB}" << chars("5") + key(KeyName::Enter) + key(KeyName::Tab);

    // Braced special characters are typed as themselves
    QTest::newRow("{+}") << "{+}" << chars("+");
    QTest::newRow("{^}") << "{^}" << chars("^");
    QTest::newRow("{%}") << "{%}" << chars("%");
    QTest::newRow("{~}") << "{~}" << chars("~");
    QTest::newRow("{(} and {)}") << "{(}{)}" << chars("()");
    QTest::newRow("{{} and {}}") << "{{}{}}" << chars("{}");
    QTest::newRow("{[} and {]}") << "{[}{]}" << chars("[]");
    QTest::newRow("braced plain letter") << "{a}" << chars("a");
    QTest::newRow("braced space") << "{ }" << chars(" ");
    QTest::newRow("signed value braced") << "{+}12.34" << chars("+12.34");
    QTest::newRow("unbraced brackets are plain") << "[1]" << chars("[1]");

    // Modifiers
    QTest::newRow("Shift") << "+a" << chars("a", Shift);
    QTest::newRow("Ctrl") << "^c" << chars("c", Ctrl);
    QTest::newRow("Alt") << "%f" << chars("f", Alt);
    QTest::newRow("only the next key") << "+ab" << chars("a", Shift) + chars("b");
    QTest::newRow("modifiers combine") << "+^%x" << chars("x", Shift | Ctrl | Alt);
    QTest::newRow("modifier twice is once") << "++x" << chars("x", Shift);
    QTest::newRow("Shift on a named key") << "+{TAB}" << key(KeyName::Tab, Shift);
    QTest::newRow("Ctrl on a braced character") << "^{+}" << chars("+", Ctrl);
    QTest::newRow("Shift on tilde Enter") << "+~" << key(KeyName::Enter, Shift);
    QTest::newRow("signed value unbraced: Shift on 1") << "+12.34" << chars("1", Shift) + chars("2.34");

    // Groups
    QTest::newRow("Shift on a group") << "+(ab)c" << chars("ab", Shift) + chars("c");
    QTest::newRow("Ctrl on a group with a named key") << "^(a{ENTER})" << chars("a", Ctrl) + key(KeyName::Enter, Ctrl);
    QTest::newRow("modifier inside a group adds") << "+(a^b)" << chars("a", Shift) + chars("b", Shift | Ctrl);
    QTest::newRow("nested groups") << "+(a^(bc)d)"
                                   << chars("a", Shift) + chars("bc", Shift | Ctrl) + chars("d", Shift);
    QTest::newRow("group without modifier") << "(ab)" << chars("ab");
    QTest::newRow("empty group") << "+()x" << chars("x");
    QTest::newRow("braced paren inside group") << "+(a{)}b)" << chars("a)b", Shift);

    // Repeats
    QTest::newRow("repeat a character") << "{a 3}" << chars("aaa");
    QTest::newRow("repeat a named key") << "{TAB 2}" << key(KeyName::Tab) + key(KeyName::Tab);
    QTest::newRow("repeat a special character") << "{+ 2}" << chars("++");
    QTest::newRow("repeat a brace") << "{} 2}" << chars("}}");
    QTest::newRow("repeat zero times") << "x{a 0}y" << chars("xy");
    QTest::newRow("modifier holds for every repeat") << "+{a 2}" << chars("aa", Shift);
    QTest::newRow("repeat a space") << "{  2}" << chars("  ");
    QTest::newRow("largest repeat") << "{x 9999}" << chars(QString(9999, u'x'));

    // Malformed input: typed as the literal characters it is
    QTest::newRow("unclosed brace") << "{ENTER" << chars("{ENTER");
    QTest::newRow("lone open brace") << "{" << chars("{");
    QTest::newRow("empty braces") << "{}" << chars("{}");
    QTest::newRow("lone close brace") << "a}b" << chars("a}b");
    QTest::newRow("unknown key name") << "{FOO}x" << chars("{FOO}x");
    QTest::newRow("count not a number") << "{a b}" << chars("{a b}");
    QTest::newRow("negative count") << "{a -1}" << chars("{a -1}");
    QTest::newRow("count too large") << "{a 10000}" << chars("{a 10000}");
    QTest::newRow("count overflows") << "{a 99999999999999999999}" << chars("{a 99999999999999999999}");
    QTest::newRow("count without space") << "{a3}" << chars("{a3}");
    QTest::newRow("empty count") << "{a }" << chars("{a }");
    QTest::newRow("lone Shift at the end") << "12+" << chars("12+");
    QTest::newRow("lone modifiers at the end") << "x+^%" << chars("x+^%");
    QTest::newRow("only a modifier") << "^" << chars("^");
    QTest::newRow("modifier before unclosed brace") << "+{TAB" << chars("+{TAB");
    QTest::newRow("modifier before unknown name") << "^{FOO}" << chars("^{FOO}");
    QTest::newRow("unclosed group") << "+(ab" << chars("+(ab");
    QTest::newRow("unclosed group, inner parts parsed") << "(a{TAB}" << chars("(a") + key(KeyName::Tab);
    QTest::newRow("unclosed outer, closed inner") << "+(a^(b)" << chars("+(a") + chars("b", Ctrl);
    QTest::newRow("stray close paren") << "a)b" << chars("a)b");
    QTest::newRow("modifier before group end") << "+(a+)" << chars("a", Shift) + chars("+", Shift);
    QTest::newRow("modifier before stray close paren") << "+)" << chars("+)");
}

void TestSendKeys::parse()
{
    QFETCH(QString, text);
    QFETCH(Strokes, expected);
    const Strokes actual = ParseSendKeys(text);
    QCOMPARE(KeystrokesText(actual), KeystrokesText(expected));
    QCOMPARE(actual, expected);
}

void TestSendKeys::parseRoundTrip_data()
{
    QTest::addColumn<Strokes>("strokes");

    QTest::newRow("every special character") << chars("+^%~(){}[]");
    QTest::newRow("modified specials") << chars("+", Shift) + chars("{", Ctrl | Alt) + chars("~", Alt);
    QTest::newRow("named keys with modifiers")
        << key(KeyName::Enter) + key(KeyName::Tab, Shift) + key(KeyName::Backspace, Ctrl)
               + key(KeyName::Escape, Alt) + key(KeyName::Delete, Shift | Ctrl | Alt);
    QTest::newRow("value with spaces and letters") << chars("A+  12,5 mm");
}

// KeystrokesText writes strokes that parse back to the same strokes.
void TestSendKeys::parseRoundTrip()
{
    QFETCH(Strokes, strokes);
    QCOMPARE(ParseSendKeys(KeystrokesText(strokes)), strokes);
}

void TestSendKeys::parseHostileInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("expectedCount");

    QTest::newRow("many unclosed groups") << QString(3000, u'(') << qsizetype(3000);
    QTest::newRow("many modifiers and unclosed groups") << QString(1000, u'+') + QString(1000, u'(') << qsizetype(2000);
    QTest::newRow("deep nesting") << QString(5000, u'(') + u'a' + QString(5000, u')') << qsizetype(9937);
    QTest::newRow("many open braces") << QString(3000, u'{') << qsizetype(3000);
}

// Pathological text parses (no crash, no exploding time) into strokes that
// the target receives; the exact split for deep nesting is a literal rest.
void TestSendKeys::parseHostileInput()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, expectedCount);
    QCOMPARE(ParseSendKeys(text).size(), expectedCount);
}

void TestSendKeys::keystrokesText()
{
    QCOMPARE(KeystrokesText(chars("+12.34") + key(KeyName::Enter)), QStringLiteral("{+}12.34{ENTER}"));
    QCOMPARE(KeystrokesText(chars("a", Shift | Ctrl) + key(KeyName::Tab, Alt)), QStringLiteral("+^a%{TAB}"));
}

void TestSendKeys::valueKeystrokes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("unit");
    QTest::addColumn<bool>("ar");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<Strokes>("expected");

    const Strokes enter = key(KeyName::Enter);
    const Strokes tab = key(KeyName::Tab);

    QTest::newRow("unit off, AR off, Enter: plus is a character")
        << "+12.34 mm" << false << false << true << false << chars("+12.34") + enter;
    QTest::newRow("unit on keeps mm after the space")
        << "+12.34 mm" << true << false << true << false << chars("+12.34 mm") + enter;
    QTest::newRow("AR off removes upper and lower a and r")
        << "Ar+ 1.5 aR" << false << false << false << false << chars("+ 1.5");
    QTest::newRow("AR on keeps them")
        << "A+ 1.5 r" << false << true << false << false << chars("A+ 1.5 r");
    QTest::newRow("A removed before R, all occurrences")
        << "AARRaarr7" << false << false << false << false << chars("7");
    QTest::newRow("Enter before Tab")
        << "3" << false << false << true << true << chars("3") + enter + tab;
    QTest::newRow("Tab alone") << "3" << false << false << false << true << chars("3") + tab;
    QTest::newRow("neither Enter nor Tab") << "3" << false << false << false << false << chars("3");
    QTest::newRow("inner spaces stay, outer go")
        << "  +    12,5   " << false << false << false << false << chars("+    12,5");
    QTest::newRow("inch removed, case ignored")
        << "-0.4861 INCH" << false << false << true << false << chars("-0.4861") + enter;
    QTest::newRow("mm removed case ignored, all occurrences")
        << "1 MM 2 mm" << false << false << false << false << chars("1  2");
    QTest::newRow("unit on keeps inch")
        << "-0.4861 inch" << true << true << false << false << chars("-0.4861 inch");
    QTest::newRow("mm removed before inch")
        << "1 inmmch" << false << false << false << false << chars("1");
    QTest::newRow("specials typed literally")
        << "^%~(){}[]" << false << false << false << false << chars("^%~(){}[]");
    QTest::newRow("braces never name keys")
        << "{ENTER}" << false << true << false << false << chars("{ENTER}");
    QTest::newRow("empty value still gets Enter") << "" << false << false << true << false << enter;
    QTest::newRow("only a unit: Enter only") << " mm " << false << false << true << false << enter;
    QTest::newRow("decimal comma kept") << "12,345" << false << false << false << false << chars("12,345");
}

void TestSendKeys::valueKeystrokes()
{
    QFETCH(QString, value);
    QFETCH(bool, unit);
    QFETCH(bool, ar);
    QFETCH(bool, enter);
    QFETCH(bool, tab);
    QFETCH(Strokes, expected);

    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    ctx.SendKeyUnit = unit;
    ctx.SendKeyAR = ar;
    ctx.SendKeyEnter = enter;
    ctx.SendKeyTab = tab;

    const Strokes actual = ValueKeystrokes(ctx, value);
    QCOMPARE(KeystrokesText(actual), KeystrokesText(expected));
    QCOMPARE(actual, expected);
}

void TestSendKeys::sendTypesValue()
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    ctx.SendKeyUnit = false;
    ctx.SendKeyAR = false;
    ctx.SendKeyEnter = true;
    ctx.SendKeyTab = true;
    RecordingBackend backend;
    KeystrokeOutput output(ctx, &backend);

    QVERIFY(output.SendValueAsKeys(QStringLiteral("+12.34 mm")));
    QVERIFY(output.SendValueAsKeys(QStringLiteral("-1.5 mm")));

    const Strokes expected = chars("+12.34") + key(KeyName::Enter) + key(KeyName::Tab)
        + chars("-1.5") + key(KeyName::Enter) + key(KeyName::Tab);
    QCOMPARE(backend.received, expected);
    QVERIFY(fakes.messages.shown.isEmpty());
}

void TestSendKeys::sendWithoutBackendReportsOnce()
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    RecordingBackend backend;
    backend.usable = false;
    backend.reason = QStringLiteral("No X11 display.");
    ctx.LangText[KeystrokeOutput::UnavailableTextIndex] = QStringLiteral("Keine Tastatureingabe.");
    KeystrokeOutput output(ctx, &backend);

    QVERIFY(!output.SendValueAsKeys(QStringLiteral("1")));
    QVERIFY(!output.SendValueAsKeys(QStringLiteral("2")));
    QVERIFY(!output.SendValueAsKeys(QStringLiteral("3")));

    QVERIFY(backend.received.isEmpty());
    QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Keine Tastatureingabe. No X11 display.")});
    QCOMPARE(fakes.messages.shown.first().icon, MsgIcon::Critical);

    // Once the backend becomes usable, values are typed again.
    backend.usable = true;
    QVERIFY(output.SendValueAsKeys(QStringLiteral("4")));
    QCOMPARE(backend.received, chars("4") + key(KeyName::Enter));
    QCOMPARE(fakes.messages.shown.size(), 1);
}

void TestSendKeys::sendWithNullBackend()
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    ctx.LangText[KeystrokeOutput::UnavailableTextIndex] = QStringLiteral("Keine Tastatureingabe.");
    KeystrokeOutput output(ctx, nullptr);

    QVERIFY(!output.SendValueAsKeys(QStringLiteral("1")));
    QVERIFY(!output.SendValueAsKeys(QStringLiteral("2")));
    QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Keine Tastatureingabe.")});
}

// Switching the mode on tells the user at once, every time, and the values
// that follow add no further message.
void TestSendKeys::switchOnWithoutBackendTellsAtOnce()
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    ctx.LangText[KeystrokeOutput::UnavailableTextIndex] = QStringLiteral("Keine Tastatureingabe.");
    RecordingBackend backend;
    backend.usable = false;
    backend.reason = QStringLiteral("No X11 display.");
    KeystrokeOutput output(ctx, &backend);

    QVERIFY(!output.KeystrokeModeSwitchedOn());
    QCOMPARE(fakes.messages.shown.size(), 1);
    QCOMPARE(fakes.messages.shown.first().text, QStringLiteral("Keine Tastatureingabe. No X11 display."));
    QCOMPARE(fakes.messages.shown.first().icon, MsgIcon::Critical);

    QVERIFY(!output.SendValueAsKeys(QStringLiteral("1")));
    QCOMPARE(fakes.messages.shown.size(), 1);

    QVERIFY(!output.KeystrokeModeSwitchedOn());
    QCOMPARE(fakes.messages.shown.size(), 2);
    QVERIFY(backend.received.isEmpty());
}

void TestSendKeys::switchOnWithBackend()
{
    FakeSeams fakes;
    AppContext ctx{fakes.seams()};
    RecordingBackend backend;
    KeystrokeOutput output(ctx, &backend);

    QVERIFY(output.KeystrokeModeSwitchedOn());
    // Only the switch-on may ask the desktop for permission (and wait for
    // the user); a value never does.
    QVERIFY(output.SendValueAsKeys(QStringLiteral("1")));
    QCOMPARE(backend.starts, 1);
    backend.received.clear();
    QVERIFY(fakes.messages.shown.isEmpty());
    QVERIFY(backend.received.isEmpty());

    // A backend lost after a good switch-on is reported once, like before.
    backend.usable = false;
    QVERIFY(!output.SendValueAsKeys(QStringLiteral("1")));
    QVERIFY(!output.SendValueAsKeys(QStringLiteral("2")));
    QCOMPARE(fakes.messages.shown.size(), 1);
}

QTEST_GUILESS_MAIN(TestSendKeys)
#include "test_sendkeys.moc"
