// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "Language.h"
#include "MeasurementLine.h"
#include "OnlineSimulatorHost.h"
#include "SerialPort.h"
#include "SessionFixture.h"
#include "TestEnvironment.h"
#include "TextLinePresets.h"
#include "TextLinePreview.h"
#include "TextLineProtocol.h"
#include "ValueTextNumber.h"

#include <QTest>

#include <random>

namespace {

// The settings of a row: a preset name (with ":N" for a field) or, when it
// does not name one, an expression of the user's own.
TextLineSettings Settings(const QString &presetOrPattern, LineEnd lineEnd = LineEnd::CrLf,
                          DecimalMark mark = DecimalMark::Either, double factor = 1, const QString &unit = QString())
{
    TextLineSettings settings = TextLineSettings::Defaults();
    if (const auto preset = ParseTextLinePresetName(presetOrPattern)) {
        settings.preset = preset->name;
        settings.field = preset->field;
        settings.pattern = TextLinePresetExpression(preset->name, preset->field);
    } else {
        settings.preset.clear();
        settings.pattern = presetOrPattern;
    }
    settings.lineEnd = lineEnd;
    settings.decimalMark = mark;
    settings.factor = factor;
    settings.unit = unit;
    return settings;
}

TextLineSettings EndingWith(QChar character, TextLineSettings settings)
{
    settings.lineEnd = LineEnd::Character;
    settings.endCharacter = character;
    return settings;
}

QStringList ValueTexts(const QList<TextLineValue> &values)
{
    QStringList texts;
    for (const TextLineValue &value : values)
        texts << value.valueText;
    return texts;
}

// What a whole stream gives, fed in the pieces given.
struct Outcome
{
    QStringList values;
    qint64 unread = 0;
    QStringList trace;

    bool operator==(const Outcome &) const = default;
};

Outcome Feed(const TextLineSettings &settings, const QStringList &pieces)
{
    TextLineProtocol protocol(settings, QStringLiteral(","));
    Outcome outcome;
    for (const QString &piece : pieces) {
        outcome.values << ValueTexts(protocol.feed(piece));
        outcome.trace << protocol.takeTraceLines();
    }
    outcome.unread = protocol.unreadLines();
    return outcome;
}

} // namespace

class TestTextLineProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsRealLineForms_data();
    void readsRealLineForms();
    void sessionListsWhatTheLinesSay_data();
    void sessionListsWhatTheLinesSay();
    void anyCuttingGivesTheSameResult_data();
    void anyCuttingGivesTheSameResult();
    void overlongLinesAreDroppedAndCounted_data();
    void overlongLinesAreDroppedAndCounted();
    void numbers_data();
    void numbers();
    void traceNamesTheFirstUnreadLines();
    void keepsTheLatestLinesAndTheRequest();
    void pathologicalExpressionGivesUpOnALine();
    void preview_data();
    void preview();
    void everyPresetReadsItsSample();
    void presetNames_data();
    void presetNames();
    void lineEndsAndEscapes_data();
    void lineEndsAndEscapes();
    void escapesRoundTrip();
    void simulatedInstrumentsThroughAPseudoTerminal_data();
    void simulatedInstrumentsThroughAPseudoTerminal();
};

void TestTextLineProtocol::readsRealLineForms_data()
{
    QTest::addColumn<TextLineSettings>("settings");
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QStringList>("values"); // as listed with the decimal comma
    QTest::addColumn<qint64>("unread");

    QTest::newRow("caliper: bare signed numbers, CR")
        << Settings("number", LineEnd::Cr) << "+0012.34\r-0001.50\r" << QStringList{"12,34", "-1,50"} << 0LL;
    QTest::newRow("dial indicator: number and unit, LF")
        << Settings("number-unit", LineEnd::Lf) << "+12.345mm\n-0.0125 in\n" << QStringList{"12,345 mm", "-0,0125 in"}
        << 0LL;
    QTest::newRow("comma decimal, CR LF")
        << Settings("number-unit", LineEnd::CrLf, DecimalMark::Comma) << "  -12,50 mm\r\n+3,2 mm\r\n"
        << QStringList{"-12,50 mm", "3,2 mm"} << 0LL;
    QTest::newRow("blanks after the plus sign, the unit of the settings")
        << Settings("number", LineEnd::CrLf, DecimalMark::Either, 1, QStringLiteral("µm")) << "   +   7.5\r\n"
        << QStringList{"7,5 µm"} << 0LL;
    QTest::newRow("balance: header, status, value, unit")
        << Settings("balance") << "ST,GS,+  12.345 g\r\nUS,GS,+  12.351 g\r\nST,NT,-   0.020 kg\r\n"
        << QStringList{"12,345 g", "12,351 g", "-0,020 kg"} << 0LL;
    QTest::newRow("third field of a comma-separated line")
        << Settings("comma-field:3", LineEnd::Lf) << "7,2024-05-01,12.345,OK\n8,2024-05-01,-0.5 mm,OK\n"
        << QStringList{"12,345", "-0,5 mm"} << 0LL;
    QTest::newRow("second field of a semicolon-separated line, comma decimal")
        << Settings("semicolon-field:2", LineEnd::CrLf, DecimalMark::Comma) << "A1;12,345;mm\r\nA2;-0,05;mm\r\n"
        << QStringList{"12,345", "-0,05"} << 0LL;
    QTest::newRow("multimeter: exponent and unit")
        << Settings("number-unit") << "+1.2345E-03 VDC\r\n-2.5E+02 VDC\r\n" << QStringList{"0,0012345 VDC", "-250 VDC"}
        << 0LL;
    QTest::newRow("own expression, inches times 25.4 in millimetres")
        << Settings(R"(^M1:(?<value>[-+]?\d+\.\d+)in$)", LineEnd::Cr, DecimalMark::Point, 25.4, QStringLiteral("mm"))
        << "M1:+0.5000in\rM1:-1.2500in\r" << QStringList{"12,70000 mm", "-31,75000 mm"} << 0LL;
    QTest::newRow("micrometer in thousandths: factor 0.001")
        << Settings("number", LineEnd::CrLf, DecimalMark::Either, 0.001, QStringLiteral("mm")) << "12345\r\n-50\r\n"
        << QStringList{"12,345 mm", "-0,050 mm"} << 0LL;
    QTest::newRow("ETX ends a line")
        << EndingWith(QChar(0x03), Settings(R"((?<value>[-+]?\d+\.\d+))")) << "\x02+12.5\x03\x02-3.25\x03"
        << QStringList{"12,5", "-3,25"} << 0LL;
    QTest::newRow("lines without a value are not listed, empty ones not counted")
        << Settings("number-unit") << "ERR 3\r\n+1.0 mm\r\n\r\n+ mm\r\n" << QStringList{"1,0 mm"} << 2LL;
    QTest::newRow("the decimal point only: a comma gives no number")
        << Settings("number", LineEnd::CrLf, DecimalMark::Point) << "12,5\r\n12.5\r\n" << QStringList{"12,5"} << 1LL;
    QTest::newRow("negative zero is zero")
        << Settings("number") << "-0.000\r\n-0\r\n" << QStringList{"0,000", "0"} << 0LL;
}

void TestTextLineProtocol::readsRealLineForms()
{
    QFETCH(TextLineSettings, settings);
    QFETCH(QString, stream);
    QFETCH(QStringList, values);
    QFETCH(qint64, unread);

    const Outcome outcome = Feed(settings, {stream});
    QCOMPARE(outcome.values, values);
    QCOMPARE(outcome.unread, unread);
}

void TestTextLineProtocol::sessionListsWhatTheLinesSay_data()
{
    readsRealLineForms_data();
}

// Through the online session: each value is listed with its number and
// stamp, reads back as the plot and the broker read it, and what gave no
// value is counted for the status bar.
void TestTextLineProtocol::sessionListsWhatTheLinesSay()
{
    QFETCH(TextLineSettings, settings);
    QFETCH(QString, stream);
    QFETCH(QStringList, values);
    QFETCH(qint64, unread);

    SessionFixture f(TelegramProtocol::TextLines);
    f.ctx.TextLines = settings;
    f.ctx.DecimalChar = QStringLiteral(",");
    f.session.applyProtocolSettings();
    qint64 told = 0;
    QObject::connect(&f.session, &OnlineSession::unreadLinesChanged, [&told](qint64 count) { told = count; });
    f.session.receive(stream);

    QCOMPARE(f.recorder.list.size(), values.size());
    const ValueTextNumber reader = ValueTextNumber::ForOnlineProtocol(TelegramProtocol::TextLines, f.ctx.DecimalChar,
                                                                      f.ctx.ThousandsSeparator);
    for (qsizetype i = 0; i < values.size(); ++i) {
        QCOMPARE(f.recorder.list.at(i), ListLine(i + 1, values.at(i), QStringLiteral("2026-03-08 16:06:09")));
        const std::optional<ValueNumber> number = reader.read(values.at(i));
        QVERIFY2(number, qPrintable(values.at(i)));
        const QString unit = values.at(i).section(QLatin1Char(' '), 1);
        QCOMPARE(number->unit, unit);
    }
    QCOMPARE(f.session.unreadLines(), unread);
    QCOMPARE(told, unread);
}

void TestTextLineProtocol::anyCuttingGivesTheSameResult_data()
{
    QTest::addColumn<TextLineSettings>("settings");
    QTest::addColumn<QString>("stream");

    const QString overlong = QString(300, QLatin1Char('7'));
    QTest::newRow("CR LF with unread and overlong lines")
        << Settings("number-unit") << "+1.5 mm\r\nERR\r\n\r\n" + overlong + "\r\n-2,25 in\r\n\n+3\r" + overlong
               + "\r\n4.0 g\r\n+5.";
    QTest::newRow("CR") << Settings("number", LineEnd::Cr) << "\r+0012.34\r\n-0001.50\r\r" + overlong + "\r7\rx\r8";
    QTest::newRow("LF, fields") << Settings("semicolon-field:2", LineEnd::Lf, DecimalMark::Comma)
                                << "A;1,5;B\nA;x;B\n" + overlong + "\nA;-2,0 mm;B\nA;3";
    QTest::newRow("ETX") << EndingWith(QChar(0x03), Settings(R"(^\x02(?<value>[-+]?\d+\.\d+)$)")) << "\x02+1.5\x03\x02-2.5\x03junk\x03\x02" + overlong + "\x03\x02+3.0\x03\x02";
}

// However the port cuts the stream, the same values, the same count of
// unread lines and the same trace.
void TestTextLineProtocol::anyCuttingGivesTheSameResult()
{
    QFETCH(TextLineSettings, settings);
    QFETCH(QString, stream);

    const Outcome whole = Feed(settings, {stream});
    QVERIFY(!whole.values.isEmpty());
    QVERIFY(whole.unread > 0);

    std::vector<QStringList> cuttings;
    for (qsizetype at = 1; at < stream.size(); ++at)
        cuttings.push_back({stream.left(at), stream.mid(at)});
    std::mt19937 random(20261212);
    for (int i = 0; i < 600; ++i) {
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
        const Outcome cut = Feed(settings, pieces);
        if (!(cut == whole))
            QFAIL(qPrintable(QStringLiteral("cut into %1 pieces: %2 (%3 unread) instead of %4 (%5 unread)")
                                 .arg(pieces.size())
                                 .arg(cut.values.join(QLatin1Char('|')))
                                 .arg(cut.unread)
                                 .arg(whole.values.join(QLatin1Char('|')))
                                 .arg(whole.unread)));
    }
}

void TestTextLineProtocol::overlongLinesAreDroppedAndCounted_data()
{
    QTest::addColumn<int>("lineEnd");
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<qint64>("unread");

    const auto padded = [](int length) { return QString(length - 4, QLatin1Char(' ')) + QStringLiteral("12.5"); };
    QTest::newRow("256 characters are a line (CR LF)")
        << int(LineEnd::CrLf) << padded(256) + "\r\n" << QStringList{"12,5"} << 0LL;
    QTest::newRow("257 are dropped, the next line is read (CR LF)")
        << int(LineEnd::CrLf) << padded(257) + "\r\n1\r\n" << QStringList{"1"} << 1LL;
    QTest::newRow("257 without the CR are dropped (CR LF)")
        << int(LineEnd::CrLf) << padded(257) + "\n1\n" << QStringList{"1"} << 1LL;
    QTest::newRow("256 characters are a line (CR)") << int(LineEnd::Cr) << padded(256) + "\r" << QStringList{"12,5"}
                                                    << 0LL;
    QTest::newRow("257 are dropped (LF)") << int(LineEnd::Lf) << padded(257) + "\n2\n" << QStringList{"2"} << 1LL;
    QTest::newRow("a stream without line ends is counted once and kept no longer")
        << int(LineEnd::CrLf) << QString(100000, QLatin1Char('5')) + "\r\n3\r\n" << QStringList{"3"} << 1LL;
    QTest::newRow("two long lines, two counts")
        << int(LineEnd::CrLf) << padded(300) + "\r\n" + padded(260) + "\r\n4\r\n" << QStringList{"4"} << 2LL;
}

void TestTextLineProtocol::overlongLinesAreDroppedAndCounted()
{
    QFETCH(int, lineEnd);
    QFETCH(QString, stream);
    QFETCH(QStringList, values);
    QFETCH(qint64, unread);

    const Outcome outcome = Feed(Settings("number", LineEnd(lineEnd)), {stream});
    QCOMPARE(outcome.values, values);
    QCOMPARE(outcome.unread, unread);
    if (unread > 0)
        QVERIFY(outcome.trace.first().contains(QLatin1String("256")));
}

void TestTextLineProtocol::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mark");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");

    const int either = int(DecimalMark::Either);
    QTest::newRow("plain") << "12.345" << either << true << 12.345 << 3;
    QTest::newRow("blanks around, after the sign") << "  +   12,5 " << either << true << 12.5 << 1;
    QTest::newRow("negative, leading zeros") << "-0012.340" << either << true << -12.34 << 3;
    QTest::newRow("no integer digits") << "-.5" << either << true << -0.5 << 1;
    QTest::newRow("no fraction digits") << "12." << either << true << 12.0 << 0;
    QTest::newRow("exponent") << "+1.2345E-03" << either << true << 0.0012345 << 7;
    QTest::newRow("exponent without fraction") << "5e2" << either << true << 500.0 << 0;
    QTest::newRow("a point where only the comma counts") << "1.5" << int(DecimalMark::Comma) << false << 0.0 << 0;
    QTest::newRow("a comma where only the point counts") << "1,5" << int(DecimalMark::Point) << false << 0.0 << 0;
    QTest::newRow("two marks") << "1.234,5" << either << false << 0.0 << 0;
    QTest::newRow("a unit inside the group") << "12.3mm" << either << false << 0.0 << 0;
    QTest::newRow("sign alone") << "+" << either << false << 0.0 << 0;
    QTest::newRow("empty") << "" << either << false << 0.0 << 0;
    QTest::newRow("exponent without digits") << "1e" << either << false << 0.0 << 0;
    QTest::newRow("beyond a double") << "1e999" << either << false << 0.0 << 0;
    QTest::newRow("exponent beyond an int") << "1e99999999999" << either << false << 0.0 << 0;
    QTest::newRow("other digits than ASCII") << QString::fromUtf8("١٢") << either << false << 0.0 << 0;
}

void TestTextLineProtocol::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, mark);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    QFETCH(int, decimals);

    const std::optional<TextNumber> number = ReadTextNumber(text, DecimalMark(mark));
    QCOMPARE(number.has_value(), isNumber);
    if (number) {
        QCOMPARE(number->value, value);
        QCOMPARE(number->decimals, decimals);
    }
}

void TestTextLineProtocol::traceNamesTheFirstUnreadLines()
{
    TextLineProtocol protocol(Settings("number"), QStringLiteral("."));
    QString stream;
    for (int i = 1; i <= 7; ++i)
        stream += QStringLiteral("bad %1\r\n").arg(i);
    stream += QStringLiteral("12,0\r\n");
    QCOMPARE(ValueTexts(protocol.feed(stream)), QStringList{"12.0"});
    QCOMPARE(protocol.unreadLines(), 7);
    QCOMPARE(protocol.linesRead(), 1);
    const QStringList trace = protocol.takeTraceLines();
    QCOMPARE(trace.size(), TextLineProtocol::TracedUnreadLines);
    QVERIFY2(trace.first().contains(QLatin1String("'bad 1'")), qPrintable(trace.first()));
    QVERIFY(trace.last().contains(QLatin1String("'bad 5'")));
    QVERIFY(protocol.takeTraceLines().isEmpty()); // each handed out once

    // A control character of a line shows as its escape.
    TextLineProtocol other(Settings("number"), QStringLiteral("."));
    other.feed(QStringLiteral("\x02?\r\n"));
    QVERIFY(other.takeTraceLines().first().contains(QLatin1String("'\\x02?'")));
}

void TestTextLineProtocol::keepsTheLatestLinesAndTheRequest()
{
    TextLineSettings settings = Settings("number");
    settings.request = QStringLiteral(R"(SI\r\n)");
    settings.requestInterval = 5;
    TextLineProtocol protocol(settings, QStringLiteral("."));
    QCOMPARE(protocol.request(), QByteArray("SI\r\n"));
    QCOMPARE(protocol.requestIntervalSeconds(), 5);

    QString stream;
    for (int i = 1; i <= 12; ++i)
        stream += QStringLiteral("%1\r\n").arg(i);
    protocol.feed(stream + QStringLiteral("no value\r\n13"));
    QStringList expected;
    for (int i = 4; i <= 12; ++i)
        expected << QString::number(i);
    expected << QStringLiteral("no value");
    QCOMPARE(protocol.recentLines(), expected);

    // A line cut off by a lost device never merges with the next one.
    protocol.reset();
    QCOMPARE(ValueTexts(protocol.feed(QStringLiteral("4\r\n"))), QStringList{"4"});
}

// A backtracking expression gives up on the line: it is unread, and the
// next line is read as usual (the test would time out otherwise).
void TestTextLineProtocol::pathologicalExpressionGivesUpOnALine()
{
    TextLineSettings settings = Settings(R"(^(?<value>(\d+)+)$)");
    const QString line = QString(255, QLatin1Char('1')) + QLatin1Char('x');
    TextLineProtocol protocol(settings, QStringLiteral("."));
    QString stream;
    for (int i = 0; i < 200; ++i)
        stream += line + QStringLiteral("\r\n");
    QVERIFY(protocol.feed(stream + QStringLiteral("42\r\n")).size() == 1);
    QCOMPARE(protocol.unreadLines(), 200);

    // The limit holds even when the expression asks for a higher one.
    TextLineProtocol asking(Settings(R"((*LIMIT_MATCH=100000000)^(?<value>(\d+)+)$)"), QStringLiteral("."));
    QVERIFY(asking.isValid());
    QCOMPARE(asking.feed(stream).size(), 0);
}

void TestTextLineProtocol::preview_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("preview");

    const QString numberUnit = TextLinePresetExpression(QStringLiteral("number-unit"), 1);
    QTest::newRow("value and unit") << numberUnit << "+12.34 mm" << "Value: 12,34    Unit: mm";
    QTest::newRow("value without a unit") << numberUnit << "-7" << "Value: -7    Unit: –";
    QTest::newRow("line end characters belong to no line") << numberUnit << "\r\n5 g\r\n" << "Value: 5    Unit: g";
    QTest::newRow("no match") << numberUnit << "ERR 3" << "No match: the line does not fit the expression.";
    QTest::newRow("no number") << R"(^(?<value>\S+) (?<unit>\S+)$)" << "12.3.4 mm"
                               << R"(No number: the group "value" holds "12.3.4".)";
    QTest::newRow("missing parenthesis") << R"(^(?<value>\d+)(?<unit>)" << "12"
                                         << "Invalid expression: missing closing parenthesis (at position 23).";
    QTest::newRow("bad repetition, position in the user's text")
        << R"(*(?<value>\d))" << "1" << "Invalid expression: quantifier does not follow a repeatable item (at position 1).";
    QTest::newRow("no value group") << R"(^(?<number>\d+)$)" << "12"
                                    << "The expression needs a group named value, as in (?<value>...).";
    QTest::newRow("empty expression") << "" << "12" << "The expression needs a group named value, as in (?<value>...).";
    QTest::newRow("nothing to show") << numberUnit << "" << "";
}

void TestTextLineProtocol::preview()
{
    QFETCH(QString, pattern);
    QFETCH(QString, line);
    QFETCH(QString, preview);

    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    QString language = QStringLiteral("english");
    LoadLanguage(ctx, language);
    TextLineSettings settings = TextLineSettings::Defaults();
    settings.pattern = pattern;
    const TextLinePreview shown = PreviewTextLine(ctx, settings, line);
    QCOMPARE(shown.text, preview);
    QCOMPARE(shown.readsValue, preview.startsWith(QLatin1String("Value:")));
}

// What the options offer must work as offered.
void TestTextLineProtocol::everyPresetReadsItsSample()
{
    for (const TextLinePreset &preset : TextLinePresets()) {
        for (int field : {1, 2, 7}) {
            if (field > 1 && !preset.hasField())
                continue;
            TextLineSettings settings = TextLineSettings::Defaults();
            settings.pattern = TextLinePresetExpression(QLatin1String(preset.name), field);
            const QString sample = TextLinePresetSample(QLatin1String(preset.name), field);
            const TextLineReading reading = TextLineReader(settings, QStringLiteral(".")).read(sample);
            QVERIFY2(reading.outcome == TextLineReading::Outcome::Value,
                     qPrintable(QStringLiteral("%1 field %2: %3").arg(QLatin1String(preset.name)).arg(field).arg(sample)));
            QCOMPARE(std::abs(reading.value.value), 12.345);
        }
    }
}

void TestTextLineProtocol::presetNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name"); // empty: refused
    QTest::addColumn<int>("field");

    QTest::newRow("plain") << "balance" << "balance" << 1;
    QTest::newRow("any case, blanks") << " Number-Unit " << "number-unit" << 1;
    QTest::newRow("field") << "semicolon-field:12" << "semicolon-field" << 12;
    QTest::newRow("field 1 without a number") << "comma-field" << "comma-field" << 1;
    QTest::newRow("field 0") << "comma-field:0" << "" << 0;
    QTest::newRow("field 100") << "comma-field:100" << "" << 0;
    QTest::newRow("field of no number") << "comma-field:x" << "" << 0;
    QTest::newRow("a field where none is") << "balance:2" << "" << 0;
    QTest::newRow("unknown") << "scale" << "" << 0;
}

void TestTextLineProtocol::presetNames()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, field);

    const auto choice = ParseTextLinePresetName(text);
    QCOMPARE(choice.has_value(), !name.isEmpty());
    if (choice) {
        QCOMPARE(choice->name, name);
        QCOMPARE(choice->field, field);
    }
}

void TestTextLineProtocol::lineEndsAndEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineEnd"); // -1: refused
    QTest::addColumn<QString>("character");

    QTest::newRow("cr") << "cr" << int(LineEnd::Cr) << "";
    QTest::newRow("CRLF") << "CRLF" << int(LineEnd::CrLf) << "";
    QTest::newRow("Lf") << "Lf" << int(LineEnd::Lf) << "";
    QTest::newRow("one character") << ";" << int(LineEnd::Character) << ";";
    QTest::newRow("ETX as an escape") << R"(\x03)" << int(LineEnd::Character) << "\x03";
    QTest::newRow("a backslash") << R"(\\)" << int(LineEnd::Character) << "\\";
    QTest::newRow("CR as an escape is CR") << R"(\r)" << int(LineEnd::Cr) << "";
    QTest::newRow("two characters") << "ab" << -1 << "";
    QTest::newRow("empty") << "" << -1 << "";
    QTest::newRow("a broken escape is two characters") << R"(\x0)" << -1 << "";
}

void TestTextLineProtocol::lineEndsAndEscapes()
{
    QFETCH(QString, text);
    QFETCH(int, lineEnd);
    QFETCH(QString, character);

    const auto parsed = ParseLineEnd(text);
    QCOMPARE(parsed.has_value(), lineEnd >= 0);
    if (!parsed)
        return;
    QCOMPARE(int(parsed->first), lineEnd);
    QCOMPARE(parsed->second.isNull() ? QString() : QString(parsed->second), character);
    // As stored, it reads back the same.
    QCOMPARE(ParseLineEnd(LineEndText(parsed->first, parsed->second)), parsed);
}

// Every character survives escaping; what is no escape stays as typed.
void TestTextLineProtocol::escapesRoundTrip()
{
    QString all;
    for (int c = 0; c < 0x180; ++c)
        all += QChar(c);
    QCOMPARE(ResolveEscapes(EscapeText(all)), all);
    QCOMPARE(ResolveEscapes(QStringLiteral(R"(\q\x4\)")), QStringLiteral(R"(\q\x4\)"));
}

void TestTextLineProtocol::simulatedInstrumentsThroughAPseudoTerminal_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("lineEnd");
    QTest::addColumn<QString>("request"); // as typed in the options; empty: values at the interval
    QTest::addColumn<QStringList>("values");

    QTest::newRow("number, CR") << "number" << int(LineEnd::Cr) << QString() << QStringList{"12,345", "-0,500", "3,000"};
    QTest::newRow("number and unit, CR LF")
        << "number-unit" << int(LineEnd::CrLf) << QString() << QStringList{"12,345 mm", "-0,500 mm", "3,000 mm"};
    QTest::newRow("balance, LF") << "balance" << int(LineEnd::Lf) << QString()
                                 << QStringList{"12,345 g", "-0,500 g", "3,000 g"};
    QTest::newRow("comma field 3") << "comma-field:3" << int(LineEnd::CrLf) << QString()
                                   << QStringList{"12,345 mm", "-0,500 mm", "3,000 mm"};
    QTest::newRow("semicolon field 2, asked") << "semicolon-field:2" << int(LineEnd::CrLf) << R"(SI\r\n)"
                                              << QStringList{"12,345 mm", "-0,500 mm", "3,000 mm"};
}

// The simulator's lines, as the serial port delivers them in its own
// pieces, read by the program's presets of the same names.
void TestTextLineProtocol::simulatedInstrumentsThroughAPseudoTerminal()
{
    QFETCH(QString, preset);
    QFETCH(int, lineEnd);
    QFETCH(QString, request);
    QFETCH(QStringList, values);

    const QByteArray ends[] = {"\r", "\n", "\r\n"};
    sim::OnlineSimulatorOptions options;
    options.engine.protocol = sim::OnlineProtocol::Text;
    options.engine.textLine = sim::OnlineEngine::textPresetLine(preset).value_or(QByteArray());
    options.engine.lineEnd = ends[lineEnd];
    options.engine.values = {12.345, -0.5, 3};
    options.engine.count = 3;
    options.engine.intervalMs = 5;
    options.engine.request = ResolveEscapes(request).toLatin1();
    sim::OnlineSimulatorHost host(options);
    QVERIFY2(host.start(), qPrintable(host.errorString()));

    TextLineSettings settings = Settings(preset, LineEnd(lineEnd));
    settings.request = request;
    TextLineProtocol protocol(settings, QStringLiteral(","));
    SerialPort port;
    port.Settings = settings.portSettings;
    QVERIFY(port.open(host.devicePath()));
    QStringList received;
    for (int asked = 0; asked < 3 && !request.isEmpty(); ++asked)
        port.Output(QString::fromLatin1(protocol.request()));
    const auto collected = [&] {
        received << ValueTexts(protocol.feed(port.Input()));
        return received.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(collected() >= 3, 10000);
    QCOMPARE(received, values);
    QCOMPARE(protocol.unreadLines(), 0);
    port.close();
    host.stop();
}

QTEST_GUILESS_MAIN(TestTextLineProtocol)
#include "test_textlineprotocol.moc"
