// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SessionFixture.h"
#include "TextRoutines.h"

#include <QLocale>
#include <QTest>

#include <random>

namespace {

const TelegramProtocol P1 = TelegramProtocol::Protocol1;
const TelegramProtocol P2 = TelegramProtocol::Protocol2;
const TelegramProtocol P3 = TelegramProtocol::Protocol3;
const QString Stamp = QStringLiteral("2026-03-08 16:06:09");
const QString Ack = QStringLiteral("\x02" "ACK" "\x03");
const QString FR0 = QStringLiteral("FR0\n\r");

// A session whose receive steps get the chunks as they came off the line.
struct Fixture : SessionFixture
{
    explicit Fixture(TelegramProtocol protocol, SessionLine *sharedLine = nullptr)
        : SessionFixture(protocol, sharedLine)
    {
        ctx.LangText[630] = QStringLiteral("Firmware");
        ctx.LangText[632] = QStringLiteral("AUS");
        ctx.LangText[637] = QStringLiteral("NULL");
        session.refreshTexts();
        recorder.controls = session.controlStates();
        recorder.events.clear();
    }
    void feed(const QStringList &chunks)
    {
        for (const QString &chunk : chunks)
            session.receive(chunk);
    }
    // Lists values of protocol 1 until the counter reads counter.
    void listUpTo(qint64 counter)
    {
        const TelegramProtocol protocol = ctx.OnlineProtocol;
        ctx.OnlineProtocol = P1;
        for (qint64 listed = 0; listed < counter;) {
            const qint64 batch = std::min<qint64>(1000, counter - listed);
            feed({QStringLiteral("\r\n+1.000mm").repeated(batch) + QStringLiteral("\r\n")});
            session.receive(QStringLiteral("\r")); // the last opening CR goes
            listed += batch;
        }
        ctx.OnlineProtocol = protocol;
        recorder.list.clear();
        recorder.shown.clear();
        recorder.events.clear();
        recorder.counterPanel.clear();
    }
    const QString &rest() const { return session.receiver().ReceiveBuffer; }
};

QString Line(int counter, const QString &value)
{
    return QStringLiteral("%1 %2 %3").arg(counter, 5, 10, QLatin1Char('0')).arg(value, Stamp);
}

QStringList Lines(const QStringList &values)
{
    QStringList lines;
    for (int i = 0; i < values.size(); ++i)
        lines << Line(i + 1, values.at(i));
    return lines;
}

} // namespace

class TestTelegramReceiver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listValues_data();
    void listValues();
    void protocol3MatchesFormatter();
    void protocol3KeepsEveryDigit_data();
    void protocol3KeepsEveryDigit();
    void acknowledgeBeforeShowing_data();
    void acknowledgeBeforeShowing();
    void sendModeLeavesListAlone_data();
    void sendModeLeavesListAlone();
    void valuesThatCannotBeTypedAreListed_data();
    void valuesThatCannotBeTypedAreListed();
    void counterWidensAndContinues();
    void bufferLengthRule_data();
    void bufferLengthRule();
    void protocol2Values_data();
    void protocol2Values();
    void protocol2ZeroReference();
    void protocol2SendMode();
    void protocol2Status_data();
    void protocol2Status();
    void anyCuttingGivesTheSameResult_data();
    void anyCuttingGivesTheSameResult();
};

void TestTelegramReceiver::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestTelegramReceiver::listValues_data()
{
    QTest::addColumn<TelegramProtocol>("protocol");
    QTest::addColumn<QStringList>("chunks"); // one entry per polling step
    QTest::addColumn<QStringList>("values"); // value texts shown and listed
    QTest::addColumn<int>("acks");
    QTest::addColumn<QString>("rest");       // what waits for the next step

    const QString longDigits(40, QLatin1Char('1'));
    const QString noise55(55, QLatin1Char('n'));

    // Protocol 1: CR LF framed text, "mm" gets a space before it.
    QTest::newRow("p1 whole") << P1 << QStringList{"\r\n+12.34mm\r\n"} << QStringList{"+12.34 mm"} << 0 << "\r\n";
    QTest::newRow("p1 split") << P1 << QStringList{"\r\n+12.3", "4mm\r", "\n"} << QStringList{"+12.34 mm"} << 0 << "\r\n";
    QTest::newRow("p1 split before closing CR") << P1 << QStringList{"\r\n+12.34mm", "\r\n"} << QStringList{"+12.34 mm"} << 0 << "\r\n";
    QTest::newRow("p1 concatenated")
        << P1 << QStringList{"\r\n+12.34mm\r\n+5.000mm\r\n-0.250mm\r\n"}
        << QStringList{"+12.34 mm", "+5.000 mm", "-0.250 mm"} << 0 << "\r\n";
    QTest::newRow("p1 without mm") << P1 << QStringList{"\r\n123.45 in\r\n"} << QStringList{"123.45 in"} << 0 << "\r\n";
    QTest::newRow("p1 starts mid-stream")
        << P1 << QStringList{"34mm\r\n+12.34mm\r\n"} << QStringList{"+12.34 mm"} << 0 << "\r\n";
    QTest::newRow("p1 noise before")
        << P1 << QStringList{"noise\r\n+12.34mm\r\n"} << QStringList{"+12.34 mm"} << 0 << "\r\n";
    QTest::newRow("p1 second CR at 8 not parsed") << P1 << QStringList{"\r\n+12mm\r\n"} << QStringList{} << 0 << "\r\n";
    QTest::newRow("p1 second CR at 9 parsed") << P1 << QStringList{"\r\n+1.2mm\r\n"} << QStringList{"+1.2 mm"} << 0 << "\r\n";
    QTest::newRow("p1 short telegram does not block the next")
        << P1 << QStringList{"\r\n+1mm\r\n+12.34mm\r\n"} << QStringList{"+12.34 mm"} << 0 << "\r\n";
    QTest::newRow("p1 adjacent CRs give an empty value")
        << P1 << QStringList{"0123456789\r\r\n"} << QStringList{""} << 0 << "\r\n";
    QTest::newRow("p1 garbage stays") << P1 << QStringList{"garbage"} << QStringList{} << 0 << "garbage";
    QTest::newRow("p1 missing closing CR waits")
        << P1 << QStringList{"\r\n+12.34mm"} << QStringList{} << 0 << "\r\n+12.34mm";
    QTest::newRow("p1 overlong in one step")
        << P1 << QStringList{"\r\n" + longDigits + "mm\r\n+1.000mm\r\n"}
        << QStringList{longDigits + " mm", "+1.000 mm"} << 0 << "\r\n";
    QTest::newRow("p1 overlong over steps dropped, next parsed")
        << P1 << QStringList{"\r\n" + noise55, "mm\r\n+1.000mm\r\n"} << QStringList{"+1.000 mm"} << 0 << "\r\n";

    // Protocol 3: STX prefix number "mm" CR, acknowledged.
    QTest::newRow("p3 whole") << P3 << QStringList{"\x02" "A+12.5mm\r"} << QStringList{"A+    12,5 mm"} << 1 << "";
    QTest::newRow("p3 split") << P3 << QStringList{"\x02" "A+1", "2.5m", "m\r"} << QStringList{"A+    12,5 mm"} << 1 << "";
    QTest::newRow("p3 concatenated")
        << P3 << QStringList{"\x02" "A+12.5mm\r\x02" "A-3.25mm\r\x02" "B+0.75mm\r"}
        << QStringList{"A+    12,5 mm", "A-     3,2 mm", "B+      ,8 mm"} << 3 << "";
    QTest::newRow("p3 concatenated with a partial one")
        << P3 << QStringList{"\x02" "A+12.5mm\r\x02" "A+0", "07mm\r"}
        << QStringList{"A+    12,5 mm", "A+     7 mm"} << 2 << "";
    QTest::newRow("p3 integer without point") << P3 << QStringList{"\x02" "A+0013mm\r"} << QStringList{"A+    13 mm"} << 1 << "";
    QTest::newRow("p3 negative number text")
        << P3 << QStringList{"\x02" "A -1.25mm\r"} << QStringList{"A     -1,2 mm"} << 1 << "";
    QTest::newRow("p3 without mm unchanged") << P3 << QStringList{"\x02" "A+12.5in\r"} << QStringList{"A+12.5in"} << 1 << "";
    QTest::newRow("p3 mm first reads 0") << P3 << QStringList{"\x02" "mm+0012\r"} << QStringList{"mm       mm"} << 1 << "";
    QTest::newRow("p3 wide value widens, never cut")
        << P3 << QStringList{"\x02" "A+123456.5mm\r"} << QStringList{"A+ 123456,5 mm"} << 1 << "";
    QTest::newRow("p3 beyond the formatter shown as received")
        << P3 << QStringList{"\x02" "A+" + longDigits + "mm\r"} << QStringList{"A+" + longDigits + "mm"} << 1 << "";
    QTest::newRow("p3 noise before a short frame")
        << P3 << QStringList{"\x02" "A+12.5mm\rtr", "ash\x02" "A+1mm\r"} << QStringList{"A+    12,5 mm"} << 1 << "";
    QTest::newRow("p3 noise before") << P3 << QStringList{"noise\x02" "A+12.5mm\r"} << QStringList{"A+    12,5 mm"} << 1 << "";
    QTest::newRow("p3 noise after dropped") << P3 << QStringList{"\x02" "A+12.5mm\rtrash"} << QStringList{"A+    12,5 mm"} << 1 << "";
    QTest::newRow("p3 garbage stays") << P3 << QStringList{"garbage"} << QStringList{} << 0 << "garbage";
    QTest::newRow("p3 lone STX then a telegram")
        << P3 << QStringList{"\x02" "A+1", "\x02" "A+12.5mm\r"} << QStringList{"A+    12,5 mm"} << 1 << "";
    QTest::newRow("p3 missing CR, next telegram kept")
        << P3 << QStringList{"\x02" "A+11.5mm", "\x02" "A+13.5mm\r"} << QStringList{"A+    13,5 mm"} << 1 << "";
    QTest::newRow("p3 short frame skipped, next parsed")
        << P3 << QStringList{"\x02" "A+1mm\r\x02" "A+12.5mm\r"} << QStringList{"A+    12,5 mm"} << 1 << "";
    QTest::newRow("p3 missing CR waits") << P3 << QStringList{"\x02" "A+12.5mm"} << QStringList{} << 0 << "\x02" "A+12.5mm";
    QTest::newRow("p3 overlong over steps dropped, next parsed")
        << P3 << QStringList{"\x02" + noise55, "mm\r\x02" "A+12.5mm\r"} << QStringList{"A+    12,5 mm"} << 1 << "";

    // Anything but the three names parses nothing.
    QTest::newRow("no protocol") << TelegramProtocol::None << QStringList{"\r\n+12.34mm\r\n"} << QStringList{} << 0
                                 << "\r\n+12.34mm\r\n";
    QTest::newRow("protocol name is case-sensitive")
        << ProtocolFromSetting(QStringLiteral("protokoll_1")) << QStringList{"\r\n+12.34mm\r\n"} << QStringList{} << 0
        << "\r\n+12.34mm\r\n";
}

void TestTelegramReceiver::listValues()
{
    QFETCH(TelegramProtocol, protocol);
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, values);
    QFETCH(int, acks);
    QFETCH(QString, rest);

    Fixture f(protocol);
    f.feed(chunks);

    QCOMPARE(f.recorder.shown, values);
    QCOMPARE(f.recorder.list, Lines(values));
    QCOMPARE(f.session.counter(), qint64(values.size()));
    QCOMPARE(f.recorder.counterPanel, values.isEmpty() ? QString() : QString::number(values.size()));
    QCOMPARE(f.session.listSaved(), values.isEmpty());
    QCOMPARE(f.written(), QStringList(acks, Ack));
    QCOMPARE(f.rest(), rest);
    QVERIFY(f.recorder.events.filter(QStringLiteral("keys:")).isEmpty());
}

void TestTelegramReceiver::protocol3MatchesFormatter()
{
    Fixture f(P3);
    f.ctx.DecimalChar = QStringLiteral(".");
    f.feed({QStringLiteral("\x02" "A+12.5mm\r")});
    QCOMPARE(f.recorder.shown, QStringList{"A+ " + FormatFixed(12.5, 5, 1, ".", "") + " mm"});
    QCOMPARE(f.recorder.shown.first(), QStringLiteral("A+    12.5 mm"));
}

void TestTelegramReceiver::protocol3KeepsEveryDigit_data()
{
    QTest::addColumn<QString>("decimalChar");
    QTest::addColumn<QString>("thousands"); // empty: /NOKDOT
    QTest::addColumn<QString>("content");   // between STX and CR
    QTest::addColumn<QString>("value");

    QTest::newRow("grouped, five digits") << "," << "." << "A+12345.6mm" << "A+ 12.345,6 mm";
    QTest::newRow("grouped, six digits") << "," << "." << "A+123456.7mm" << "A+ 123.456,7 mm";
    QTest::newRow("grouped, seven digits") << "," << "." << "A+1234567mm" << "A+ 1.234.567 mm";
    QTest::newRow("grouped, negative") << "," << "." << "A -1234.5mm" << "A  -1.234,5 mm";
    QTest::newRow("grouped, negative six digits") << "," << "." << "A -123456.7mm" << "A  -123.456,7 mm";
    QTest::newRow("grouped, four digits fill the width") << "," << "." << "A+1234mm" << "A+ 1.234 mm";
    QTest::newRow("grouped, small stays five wide") << "," << "." << "A+12.5mm" << "A+    12,5 mm";
    QTest::newRow("point, grouped") << "." << "," << "A+12345.6mm" << "A+ 12,345.6 mm";
    QTest::newRow("point, grouped, negative") << "." << "," << "A -123456.7mm" << "A  -123,456.7 mm";
    QTest::newRow("NOKDOT, comma") << "," << "" << "A+12345.6mm" << "A+ 12345,6 mm";
    QTest::newRow("NOKDOT, comma, negative") << "," << "" << "A -1234.5mm" << "A  -1234,5 mm";
    QTest::newRow("NOKDOT, point, negative") << "." << "" << "A -123456.7mm" << "A  -123456.7 mm";
}

void TestTelegramReceiver::protocol3KeepsEveryDigit()
{
    QFETCH(QString, decimalChar);
    QFETCH(QString, thousands);
    QFETCH(QString, content);
    QFETCH(QString, value);

    Fixture f(P3);
    f.ctx.DecimalChar = decimalChar;
    f.ctx.ThousandsSeparator = thousands;
    f.feed({QLatin1Char('\x02') + content + QLatin1Char('\r')});
    QCOMPARE(f.recorder.shown, QStringList{value});
    QCOMPARE(f.recorder.list, Lines({value}));
}

void TestTelegramReceiver::acknowledgeBeforeShowing_data()
{
    QTest::addColumn<bool>("noAck");
    QTest::addColumn<QStringList>("events");

    const QString value = QStringLiteral("A+    12,5 mm");
    const QStringList delivery{"show:" + value, "panel:1", "list:" + Line(1, value)};
    QTest::newRow("acknowledged") << false << QStringList{"write:" + Ack} + delivery;
    QTest::newRow("NOACK writes nothing") << true << delivery;
}

void TestTelegramReceiver::acknowledgeBeforeShowing()
{
    QFETCH(bool, noAck);
    QFETCH(QStringList, events);

    Fixture f(P3);
    f.ctx.NoAck = noAck;
    // What reached the line by the time the value shows.
    QStringList written;
    QObject::connect(&f.session, &OnlineSession::valueShown, [&] {
        for (const QString &command : f.written())
            written << command;
    });
    f.feed({QStringLiteral("\x02" "A+12.5mm\r")});
    QStringList seen = written;
    seen.replaceInStrings(QRegularExpression(QStringLiteral("^")), QStringLiteral("write:"));
    QCOMPARE(seen + f.recorder.events, events);
    QCOMPARE(written.join(QString()).toLatin1(), noAck ? QByteArray() : QByteArray("\x02\x41\x43\x4B\x03"));
}

void TestTelegramReceiver::sendModeLeavesListAlone_data()
{
    QTest::addColumn<TelegramProtocol>("protocol");
    QTest::addColumn<QString>("telegrams");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("p1") << P1 << "\r\n+12.34mm\r\n+5.000mm\r\n" << QStringList{"+12.34 mm", "+5.000 mm"};
    QTest::newRow("p3") << P3 << "\x02" "A+12.5mm\r" << QStringList{"A+    12,5 mm"};
}

void TestTelegramReceiver::sendModeLeavesListAlone()
{
    QFETCH(TelegramProtocol, protocol);
    QFETCH(QString, telegrams);
    QFETCH(QStringList, values);

    Fixture f(protocol);
    f.listUpTo(7);
    f.session.setKeystrokeBackend(std::make_unique<RecordingKeystrokes>());
    QVERIFY(f.session.setKeystrokeMode(true));
    f.feed({telegrams});
    QCOMPARE(f.recorder.shown, values);
    QCOMPARE(f.recorder.events.filter(QStringLiteral("keys:")).replaceInStrings(QStringLiteral("keys:"), QString()),
             values);
    QVERIFY(f.recorder.list.isEmpty());
    QVERIFY(f.recorder.counterPanel.isEmpty());
    QCOMPARE(f.session.counter(), qint64(7));
    QVERIFY(f.session.listSaved());
}

void TestTelegramReceiver::valuesThatCannotBeTypedAreListed_data()
{
    sendModeLeavesListAlone_data();
}

// The desktop took the permission to type back (or lost its display): the
// value goes to the list as without keystroke output, never into nowhere.
void TestTelegramReceiver::valuesThatCannotBeTypedAreListed()
{
    QFETCH(TelegramProtocol, protocol);
    QFETCH(QString, telegrams);
    QFETCH(QStringList, values);

    Fixture f(protocol);
    f.listUpTo(7);
    auto backend = std::make_unique<RecordingKeystrokes>();
    RecordingKeystrokes &keys = *backend;
    f.session.setKeystrokeBackend(std::move(backend));
    QVERIFY(f.session.setKeystrokeMode(true));
    keys.permitted = false;
    f.feed({telegrams});
    QVERIFY(!f.session.keystrokeMode());
    QVERIFY(keys.typed.isEmpty());
    QCOMPARE(f.recorder.list.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        QVERIFY2(f.recorder.list.at(i).contains(values.at(i)), qPrintable(f.recorder.list.at(i)));
    QCOMPARE(f.session.counter(), qint64(7 + values.size()));
    QVERIFY(!f.session.listSaved());
    QCOMPARE(f.fakes.messages.shown.size(), 1); // said once, not per value
}

void TestTelegramReceiver::counterWidensAndContinues()
{
    Fixture f(P1);
    f.listUpTo(99998);
    f.feed({QStringLiteral("\r\n+12.34mm\r\n+5.000mm\r\n")});
    QCOMPARE(f.recorder.list,
             (QStringList{"99999 +12.34 mm " + Stamp, "100000 +5.000 mm " + Stamp}));
    QCOMPARE(f.recorder.counterPanel, QStringLiteral("100000"));

    // A later value carries its own time stamp.
    f.fakes.clock.advanceSeconds(61);
    f.feed({QStringLiteral("+7.000mm\r\n")});
    QCOMPARE(f.recorder.list.last(), QStringLiteral("100001 +7.000 mm 2026-03-08 16:07:10"));
}

void TestTelegramReceiver::bufferLengthRule_data()
{
    QTest::addColumn<TelegramProtocol>("protocol");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("kept");

    for (const TelegramProtocol protocol : {P1, P2, P3, TelegramProtocol::None}) {
        const QByteArray name = protocol == TelegramProtocol::None ? QByteArray("none")
                                                                    : ProtocolSetting(protocol).toLatin1();
        QTest::newRow(name + " 50 survive") << protocol << 50 << true;
        QTest::newRow(name + " 51 dropped") << protocol << 51 << false;
    }
}

void TestTelegramReceiver::bufferLengthRule()
{
    QFETCH(TelegramProtocol, protocol);
    QFETCH(int, length);
    QFETCH(bool, kept);

    Fixture f(protocol);
    // Arrives over two steps; no keyword, no CR, no STX.
    f.feed({QString(20, QLatin1Char('x')), QString(length - 20, QLatin1Char('x'))});
    QCOMPARE(f.rest(), kept ? QString(length, QLatin1Char('x')) : QString());
    QVERIFY(f.recorder.events.isEmpty());
}

void TestTelegramReceiver::protocol2Values_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QString>("value"); // empty: no value taken
    QTest::addColumn<QString>("rest");

    QTest::newRow("whole") << QStringList{"dmm+0123\n\r"} << "+012.3 mm " << "";
    QTest::newRow("without line end waits") << QStringList{"dmm+0123"} << "" << "dmm+0123";
    QTest::newRow("line end in the next step") << QStringList{"dmm+0123", "\n\r"} << "+012.3 mm " << "";
    QTest::newRow("negative") << QStringList{"dmm-0456\n\r"} << "-045.6 mm " << "";
    QTest::newRow("split waits for the field") << QStringList{"dmm+01", "23\n\r"} << "+012.3 mm " << "";
    QTest::newRow("split keeps the waiting part") << QStringList{"dmm+01"} << "" << "dmm+01";
    QTest::newRow("LF and CR in different steps") << QStringList{"dmm+0123\n", "\r"} << "+012.3 mm " << "";
    QTest::newRow("LF and CR in different steps, then the next")
        << QStringList{"dmm+0123\n", "\r", "dmm+0124\n\r"} << "+012.3 mm |+012.4 mm " << "";
    QTest::newRow("short field with its line end dropped at once") << QStringList{"dmm+01\n\r"} << "" << "";
    QTest::newRow("short field does not swallow the next")
        << QStringList{"dmm+01\n\r", "dmm+0125\n\r"} << "+012.5 mm " << "";
    QTest::newRow("concatenated takes the latest")
        << QStringList{"dmm+0123\n\rdmm+0124\n\r"} << "+012.3 mm |+012.4 mm " << "";
    QTest::newRow("value behind an echo") << QStringList{"FR0\n\rdmm+0124\n\r"} << "+012.4 mm " << "";
    QTest::newRow("no sign dropped") << QStringList{"dmm 0123\n\r"} << "" << "";
    QTest::newRow("garbage tail dropped") << QStringList{"dmm+0123xyz\n\r"} << "" << "";
    QTest::newRow("garbage tail cut off the field") << QStringList{"dmm+0123", "xyz\n\r"} << "" << "";
    QTest::newRow("garbage stays") << QStringList{"xyz"} << "" << "xyz";
    QTest::newRow("overlong over steps dropped, next parsed")
        << QStringList{QString(55, QLatin1Char('x')), "dmm+0123\n\r"} << "+012.3 mm " << "";
}

void TestTelegramReceiver::protocol2Values()
{
    QFETCH(QStringList, chunks);
    QFETCH(QString, value);
    QFETCH(QString, rest);

    Fixture f(P2);
    f.fakes.clock.set(QDateTime(QDate(2026, 3, 8), QTime(16, 6, 9, 500)));
    f.feed(chunks);

    // Several values: each is shown in turn, the last one stays.
    const QStringList values = value.isEmpty() ? QStringList() : value.split(QLatin1Char('|'));
    QCOMPARE(f.recorder.shown, values);
    value = values.isEmpty() ? QString() : values.last();
    QCOMPARE(f.session.lastDeviceValue().text, value);
    QCOMPARE(f.session.lastDeviceValue().stamp, value.isEmpty() ? QString() : Stamp);
    QCOMPARE(f.session.lastDeviceValue().seconds, value.isEmpty() ? 0.0 : 57969.5);
    QCOMPARE(f.rest(), rest);
    // Protocol 2 values never go to the list.
    QVERIFY(f.recorder.list.isEmpty());
    QCOMPARE(f.session.counter(), qint64(0));
    QVERIFY(f.session.listSaved());
    QVERIFY(f.written().isEmpty());
}

void TestTelegramReceiver::protocol2ZeroReference()
{
    Fixture f(P2);
    f.feed({QStringLiteral("dmm+0123\n\r")});
    QCOMPARE(f.recorder.zero(), QStringLiteral("NULL"));
    f.feed({QStringLiteral("dmm+0456\n\r")});

    // While the device reports an offset the reference is frozen: the value
    // that was current when the last telegram without an offset came.
    f.feed({QStringLiteral("Zdmm+0789\n\r")});
    QCOMPARE(f.recorder.zero(), QStringLiteral("NULL (+012.3 mm )"));
    f.feed({QStringLiteral("Zdmm+0001\n\r")});
    QCOMPARE(f.recorder.zero(), QStringLiteral("NULL (+012.3 mm )"));
    QCOMPARE(f.session.lastDeviceValue().text, QStringLiteral("+000.1 mm "));

    // The normal caption changes once.
    f.recorder.events.clear();
    f.feed({QStringLiteral("dmm+0002\n\r")});
    QCOMPARE(f.recorder.zero(), QStringLiteral("NULL"));
    f.feed({QStringLiteral("dmm+0003\n\r")});
    QCOMPARE(f.recorder.events.filter(QStringLiteral("zero:")), QStringList{"zero:NULL"});
    // Without an offset the reference follows the values.
    f.feed({QStringLiteral("Zdmm+0004\n\r")});
    QCOMPARE(f.recorder.zero(), QStringLiteral("NULL (+000.2 mm )"));
}

void TestTelegramReceiver::protocol2SendMode()
{
    Fixture f(P2);
    f.session.setKeystrokeBackend(std::make_unique<RecordingKeystrokes>());
    QVERIFY(f.session.setKeystrokeMode(true));
    f.feed({QStringLiteral("dmm+0123\n\r")});
    QCOMPARE(f.recorder.shown, QStringList{"+012.3 mm "});
    QCOMPARE(f.recorder.events.filter(QStringLiteral("keys:")), QStringList{"keys:+012.3 mm "});
    QVERIFY(f.session.lastDeviceValue().text.isEmpty());
    QVERIFY(f.session.lastDeviceValue().stamp.isEmpty());

    // Not typed: the value is taken over as without keystroke output.
    f.session.setKeystrokeBackend(std::make_unique<RecordingKeystrokes>(false));
    f.feed({QStringLiteral("dmm+0124\n\r")});
    QCOMPARE(f.session.lastDeviceValue().text, QStringLiteral("+012.4 mm "));
}

void TestTelegramReceiver::protocol2Status_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QStringList>("written"); // a status reply takes the instrument out of rest

    QTest::newRow("LASEMP with version")
        << QStringList{"LASEMP 0000000000 V2.05\n\r"}
        << QStringList{"firmware:Firmware V2.05"} << "" << QStringList{FR0};
    QTest::newRow("LASEMP split")
        << QStringList{"LASEMP 0000000000 V2.05", "\n\r"}
        << QStringList{"firmware:Firmware V2.05"} << "" << QStringList{FR0};
    QTest::newRow("LASEMP long without version")
        << QStringList{"LASEMP 00000000000000000\n\r"} << QStringList{} << "" << QStringList{FR0};
    QTest::newRow("LASEMP waits for its line end")
        << QStringList{"LASEMP 0000000 L800 V2.13"} << QStringList{} << "LASEMP 0000000 L800 V2.13" << QStringList{};
    QTest::newRow("LASEMP cut across two steps")
        << QStringList{"LASEMP 0000000 L8", "00 V2.13\n\r"}
        << QStringList{"firmware:Firmware V2.13"} << "" << QStringList{FR0};
    QTest::newRow("LASEMP behind a short field")
        << QStringList{"dmm+01\n\r", "LASEMP 0000000 L800 V2.13\n\r"}
        << QStringList{"firmware:Firmware V2.13"} << "" << QStringList{FR0};
    QTest::newRow("LASEMP of 21 characters behind a GR echo")
        << QStringList{"GR\n\rLASEMP 00000000 V2.13\n\r"}
        << QStringList{"firmware:Firmware V2.13"} << "" << QStringList{FR0};
    QTest::newRow("LASEMP of 21 characters after a GR echo")
        << QStringList{"GR\n\r", "LASEMP 00000000 V2.13\n\r"}
        << QStringList{"firmware:Firmware V2.13"} << "" << QStringList{FR0};
    QTest::newRow("LASEMP of 20 characters behind a GR echo changes no caption")
        << QStringList{"GR\n\rLASEMP 0000000 V2.13\n\r"} << QStringList{} << "" << QStringList{FR0};
    QTest::newRow("LASEMP short changes no caption")
        << QStringList{"LASEMP V1.0\n\r"} << QStringList{} << "" << QStringList{FR0};
    QTest::newRow("K0B0") << QStringList{"K0B0\n\r"} << QStringList{"firmware:Firmware"} << "" << QStringList{};
    QTest::newRow("K0B0 cut after its K") << QStringList{"K", "0B0\n\r"} << QStringList{"firmware:Firmware"} << "" << QStringList{};
    QTest::newRow("FR echo") << QStringList{"FR\n\r"} << QStringList{} << "" << QStringList{};
    QTest::newRow("C echo") << QStringList{"C\n\r"} << QStringList{} << "" << QStringList{};
    QTest::newRow("GR echo") << QStringList{"GR\n\r"} << QStringList{} << "" << QStringList{};
    QTest::newRow("K") << QStringList{"xK\n\r"} << QStringList{} << "" << QStringList{};
    QTest::newRow("K waits for its line end") << QStringList{"xK"} << QStringList{} << "xK" << QStringList{};
    QTest::newRow("unknown stays") << QStringList{"xyz", "123"} << QStringList{} << "xyz123" << QStringList{};
    QTest::newRow("status reply behind a value")
        << QStringList{"dmm+0020\n\rGR\n\rLASEMP 0000000 L800 V2.13\n\rdmm+0039\n\r"}
        << QStringList{"show:+002.0 mm ", "firmware:Firmware V2.13", "show:+003.9 mm "} << "" << QStringList{FR0};
}

void TestTelegramReceiver::protocol2Status()
{
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, events);
    QFETCH(QString, rest);
    QFETCH(QStringList, written);

    Fixture f(P2);
    f.feed(chunks);
    QCOMPARE(f.recorder.events, events);
    QCOMPARE(f.rest(), rest);
    QCOMPARE(f.written(), written);
}

void TestTelegramReceiver::anyCuttingGivesTheSameResult_data()
{
    QTest::addColumn<TelegramProtocol>("protocol");
    QTest::addColumn<QString>("stream");

    QTest::newRow("p1") << P1
                        << "noise\r\n+12.34mm\r\n+5.000mm\r\n\r\n+1mm\r\n-0.250mm\r\n123.45 in\r\n"
                           "0123456789\r\r\n+7.5mm\r\n+8.";
    QTest::newRow("p2") << P2
                        << "xy\n\rdmm+0123\n\rGR\n\rLASEMP 0000000 L800 V2.13\n\rZdmm+0124\n\rdmm+01\n\r"
                           "K0B0\n\rFR0\n\rdmm-0456\n\rC\n\rLASEMP 00000000 V2.14\n\rdmm 0123\n\r"
                           "LASEMP V1.0\n\rdmm+0007\n\rxK\n\rdmm+0008";
    QTest::newRow("p2 garbage field before a reply in one line") << P2 << QStringLiteral("dmm+01\x00" "\x03" "\r\n+12.34mm\n\rZdmm+0\xcf" "\xcd" "\xcb" "\xf3" "\rK0B0\n\rFR0\n\r");
    QTest::newRow("p3") << P3
                        << "noise\x02" "A+12.5mm\r\x02" "A -1234.5mm\rtrash\x02" "B+0.75mm\r\x02" "A+1mm\r"
                           "\x02" "A+123456.7mm\r\x02" "A+12.5in\r\x02" "A+1\x02" "A+0013mm\rtrash\x02" "A+1mm\r"
                           "\x02" "A+9";
}

// However the line cuts the stream into polling steps, the window sees the
// same values, list lines, captions, commands and acknowledgements.
void TestTelegramReceiver::anyCuttingGivesTheSameResult()
{
    QFETCH(TelegramProtocol, protocol);
    QFETCH(QString, stream);

    // The streams hold no unconsumed run near the 50-character rule, so no
    // cutting makes a step discard what the whole stream would parse.
    SessionLine line;
    const auto run = [&](const QStringList &pieces) {
        Fixture f(protocol, &line);
        f.ctx.ThousandsSeparator = QStringLiteral(".");
        f.feed(pieces);
        return f.recorder.events + f.written();
    };
    const QStringList whole = run({stream});
    QVERIFY(!whole.isEmpty());

    std::vector<QStringList> cuttings;
    for (qsizetype at = 1; at < stream.size(); ++at)
        cuttings.push_back({stream.left(at), stream.mid(at)});
    std::mt19937 random(20261212);
    for (int i = 0; i < 1200; ++i) {
        const int longest = std::uniform_int_distribution<int>(1, i % 2 ? 4 : int(stream.size()))(random);
        QStringList pieces;
        for (qsizetype at = 0; at < stream.size();) {
            const int length = std::uniform_int_distribution<int>(1, longest)(random);
            pieces << stream.mid(at, length);
            at += length;
        }
        cuttings.push_back(pieces);
    }
    for (const QStringList &pieces : cuttings) {
        const QStringList events = run(pieces);
        if (events != whole)
            QFAIL(qPrintable(QStringLiteral("cut as %1:\n%2\ninstead of\n%3")
                                 .arg(QStringList(pieces).replaceInStrings("\r", "<CR>").replaceInStrings("\n", "<LF>")
                                          .join(QLatin1Char('|')),
                                      events.join(QLatin1Char('\n')), whole.join(QLatin1Char('\n')))));
    }
}

QTEST_GUILESS_MAIN(TestTelegramReceiver)
#include "test_telegramreceiver.moc"
