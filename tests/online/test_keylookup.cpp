// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeyLookup.h"

#include <QTest>

#include <initializer_list>

namespace {

// Keysyms as the X server names them.
constexpr Keysym ShiftL = 0xffe1;
constexpr Keysym Level3Shift = 0xfe03;
constexpr Keysym Return = 0xff0d;
constexpr Keysym Tab = 0xff09;
constexpr Keysym DeadCircumflex = 0xfe52;
constexpr Keysym EuroSign = 0x20ac;

KeyboardMap::Key MakeKey(unsigned keycode, std::initializer_list<Keysym> levels)
{
    KeyboardMap::Key key;
    key.keycode = keycode;
    int level = 0;
    for (Keysym keysym : levels)
        key.levels[level++] = keysym;
    return key;
}

// Part of a US layout as XKB gives it (levels: plain, Shift, AltGr, Shift+AltGr).
KeyboardMap UsMap()
{
    KeyboardMap map;
    map.keys = {
        MakeKey(10, {'1', '!'}),  MakeKey(11, {'2', '@'}),   MakeKey(19, {'0', ')'}),
        MakeKey(20, {'-', '_'}),  MakeKey(21, {'=', '+'}),   MakeKey(23, {Tab}),
        MakeKey(24, {'q', 'Q'}),  MakeKey(36, {Return}),     MakeKey(49, {'`', '~'}),
        MakeKey(50, {ShiftL}),    MakeKey(58, {'m', 'M'}),   MakeKey(59, {',', '<'}),
        MakeKey(60, {'.', '>'}),  MakeKey(92, {Level3Shift}),
    };
    map.shiftKeycode = 50;
    map.level3Keycode = 92;
    return map;
}

// Part of a German layout.
KeyboardMap GermanMap()
{
    KeyboardMap map;
    map.keys = {
        MakeKey(10, {'1', '!', 0xb9, 0xa1}), MakeKey(11, {'2', '"', 0xb2}), MakeKey(19, {'0', '=', '}'}),
        MakeKey(20, {0xdf, '?', '\\'}),      MakeKey(23, {Tab}),            MakeKey(24, {'q', 'Q', '@'}),
        MakeKey(26, {'e', 'E', EuroSign}),   MakeKey(35, {'+', '*', '~'}),  MakeKey(36, {Return}),
        MakeKey(49, {DeadCircumflex, 0xb0}), MakeKey(50, {ShiftL}),         MakeKey(58, {'m', 'M', 0xb5}),
        MakeKey(59, {',', ';'}),             MakeKey(60, {'.', ':'}),       MakeKey(61, {'-', '_'}),
        MakeKey(108, {Level3Shift}),
    };
    map.shiftKeycode = 50;
    map.level3Keycode = 108;
    return map;
}

KeyboardMap MapNamed(const QString &layout)
{
    return layout == u"de" ? GermanMap() : UsMap();
}

} // namespace

class TestKeyLookup : public QObject
{
    Q_OBJECT

private slots:
    void characterKeys_data();
    void characterKeys();
    void namedKeys();
    void noShiftKeyNoShiftedCharacters();
    void spareKeycode();
};

void TestKeyLookup::characterKeys_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("character");
    QTest::addColumn<unsigned>("keycode"); // 0: no key gives it
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("level3");

    QTest::newRow("plus, US: Shift on the equal key") << "us" << "+" << 21u << true << false;
    QTest::newRow("plus, German: its own key") << "de" << "+" << 35u << false << false;
    QTest::newRow("at, US: Shift+2") << "us" << "@" << 11u << true << false;
    QTest::newRow("at, German: AltGr+Q") << "de" << "@" << 24u << false << true;
    QTest::newRow("digit 1, US") << "us" << "1" << 10u << false << false;
    QTest::newRow("digit 0, German") << "de" << "0" << 19u << false << false;
    QTest::newRow("point, US") << "us" << "." << 60u << false << false;
    QTest::newRow("point, German") << "de" << "." << 60u << false << false;
    QTest::newRow("comma, US") << "us" << "," << 59u << false << false;
    QTest::newRow("comma, German") << "de" << "," << 59u << false << false;
    QTest::newRow("minus, US") << "us" << "-" << 20u << false << false;
    QTest::newRow("minus, German: another key") << "de" << "-" << 61u << false << false;
    QTest::newRow("equals, German: Shift+0") << "de" << "=" << 19u << true << false;
    QTest::newRow("upper-case letter needs Shift") << "us" << "Q" << 24u << true << false;
    QTest::newRow("tilde, German: AltGr on the plus key") << "de" << "~" << 35u << false << true;
    QTest::newRow("degree, German: Shift on a dead key") << "de" << "°" << 49u << true << false;
    QTest::newRow("degree, US: no key") << "us" << "°" << 0u << false << false;
    QTest::newRow("micro, German: AltGr+M") << "de" << "µ" << 58u << false << true;
    QTest::newRow("micro, US: no key") << "us" << "µ" << 0u << false << false;
    QTest::newRow("euro, German: found under its legacy keysym") << "de" << "€" << 26u << false << true;
    QTest::newRow("check mark: on no layout") << "de" << "✓" << 0u << false << false;
    QTest::newRow("control character: nothing to type") << "us" << "\a" << 0u << false << false;
}

void TestKeyLookup::characterKeys()
{
    QFETCH(QString, layout);
    QFETCH(QString, character);
    QFETCH(unsigned, keycode);
    QFETCH(bool, shift);
    QFETCH(bool, level3);

    const char32_t c = character.toUcs4().constFirst();
    const std::optional<Keysym> keysym = KeysymOfCharacter(c);
    const std::optional<KeyToPress> press = keysym ? FindKeyPress(MapNamed(layout), *keysym) : std::nullopt;
    if (keycode == 0) {
        QVERIFY(!press);
        return;
    }
    QVERIFY(press);
    QCOMPARE(press->keycode, keycode);
    QCOMPARE(press->shift, shift);
    QCOMPARE(press->level3, level3);
}

void TestKeyLookup::namedKeys()
{
    const KeyboardMap map = GermanMap();
    QCOMPARE(FindKeyPress(map, KeysymOfKey(KeyName::Enter)), (KeyToPress{36, false, false}));
    QCOMPARE(FindKeyPress(map, KeysymOfKey(KeyName::Tab)), (KeyToPress{23, false, false}));
    // A line break inside a value is the Enter key, not a character to bind.
    QCOMPARE(FindKeyPress(map, *KeysymOfCharacter(U'\n')), (KeyToPress{36, false, false}));
}

// Without a Shift or AltGr key on the map those levels are out of reach, so
// the character is bound to a spare key rather than typed wrongly.
void TestKeyLookup::noShiftKeyNoShiftedCharacters()
{
    KeyboardMap map = GermanMap();
    map.shiftKeycode = 0;
    map.level3Keycode = 0;
    QVERIFY(!FindKeyPress(map, '*'));
    QVERIFY(!FindKeyPress(map, '@'));
    QCOMPARE(FindKeyPress(map, '+'), (KeyToPress{35, false, false}));
}

void TestKeyLookup::spareKeycode()
{
    KeyboardMap map = UsMap();
    map.minKeycode = 8;
    map.maxKeycode = 12;
    // 10 and 11 have keysyms; the highest key without any comes first.
    QCOMPARE(SpareKeycode(map), std::optional<unsigned>(12));
    QCOMPARE(SpareKeycode(map, {12}), std::optional<unsigned>(9));
    QCOMPARE(SpareKeycode(map, {12, 9, 8}), std::nullopt);
}

QTEST_GUILESS_MAIN(TestKeyLookup)
#include "test_keylookup.moc"
