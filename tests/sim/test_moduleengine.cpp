// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleEngine.h"

#include <QTest>

using sim::ModuleEngine;
using sim::ModuleFaults;

Q_DECLARE_METATYPE(sim::ModuleFaults)

namespace {

// Bytes with letters among their hexadecimal digits: 0 is AB, 1 is D0, 2 is F5.
sim::ModuleImage SampleImage()
{
    sim::ModuleImage image{};
    for (int i = 0; i < sim::ModuleBytes; ++i)
        image[i] = quint8(i * 37 + 0xAB);
    return image;
}

QByteArray DataAnswer(int address)
{
    return "!R" + QByteArray::number(SampleImage()[address], 16).toUpper().rightJustified(2, '0') + "\r\n";
}

QByteArray Answers(const QList<sim::ModuleExchange> &exchanges)
{
    QByteArray bytes;
    for (const auto &exchange : exchanges)
        bytes += exchange.answer();
    return bytes;
}

ModuleFaults ErrorAt(int address, char letter)
{
    ModuleFaults faults;
    faults.errorAt = address;
    faults.errorLetter = letter;
    return faults;
}

} // namespace

class TestModuleEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void refusesReadsPastTheEnd();
    void splitsAnswersIntoPieces_data();
    void splitsAnswersIntoPieces();
    void garbageHasNoKnownStatusLetter();
    void commandsMayArriveInAnyChunks_data();
    void commandsMayArriveInAnyChunks();
    void lineEndSplitAfterCrEndsOneCommand();
    void logsBytesAndCountsCommands();
};

void TestModuleEngine::answers_data()
{
    QTest::addColumn<ModuleFaults>("faults");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const ModuleFaults none;
    QTest::newRow("battery check") << none << QByteArray("$B\r\n") << QByteArray("!O\r\n");
    QTest::newRow("clear") << none << QByteArray("$C\r\n") << QByteArray("!O\r\n");
    QTest::newRow("read first") << none << QByteArray("$R000\r\n") << DataAnswer(0);
    QTest::newRow("read next") << none << QByteArray("$R000\r\n$N\r\n$N\r\n")
                               << DataAnswer(0) + DataAnswer(1) + DataAnswer(2);
    QTest::newRow("read starts again") << none << QByteArray("$R000\r\n$N\r\n$R000\r\n$N\r\n")
                                       << DataAnswer(0) + DataAnswer(1) + DataAnswer(0) + DataAnswer(1);
    QTest::newRow("next before any read") << none << QByteArray("$N\r\n") << QByteArray("!K\r\n");
    QTest::newRow("clear erases to 00") << none << QByteArray("$C\r\n$R000\r\n$N\r\n")
                                        << QByteArray("!O\r\n!R00\r\n!R00\r\n");
    QTest::newRow("clear ends the read") << none << QByteArray("$R000\r\n$C\r\n$N\r\n")
                                         << DataAnswer(0) + "!O\r\n!K\r\n";
    QTest::newRow("unknown command") << none << QByteArray("$X\r\n") << QByteArray("!K\r\n");
    QTest::newRow("lower-case command") << none << QByteArray("$b\r\n") << QByteArray("!K\r\n");
    QTest::newRow("other start address") << none << QByteArray("$R001\r\n") << QByteArray("!K\r\n");
    QTest::newRow("command with a blank") << none << QByteArray("$B \r\n") << QByteArray("!K\r\n");
    QTest::newRow("overlong noise") << none << QByteArray(300, '$') + "\r\n" << QByteArray("!K\r\n");
    QTest::newRow("lone CR ends a command") << none << QByteArray("$B\r$N\r") << QByteArray("!O\r\n!K\r\n");
    QTest::newRow("lone LF ends a command") << none << QByteArray("$B\n$N\n") << QByteArray("!O\r\n!K\r\n");
    QTest::newRow("empty lines are ignored") << none << QByteArray("\r\n\n\r\r\n$B\r\n") << QByteArray("!O\r\n");
    QTest::newRow("unended command waits") << none << QByteArray("$B") << QByteArray();

    ModuleFaults lowBattery;
    lowBattery.lowBattery = true;
    QTest::newRow("low battery") << lowBattery << QByteArray("$B\r\n$C\r\n") << QByteArray("!B\r\n!O\r\n");

    QTest::newRow("error letter X at 1") << ErrorAt(1, 'X') << QByteArray("$R000\r\n$N\r\n$N\r\n")
                                         << DataAnswer(0) + "!X\r\n" + DataAnswer(2);
    QTest::newRow("error letter N at 0") << ErrorAt(0, 'N') << QByteArray("$R000\r\n") << QByteArray("!N\r\n");
    QTest::newRow("error letter B at 0") << ErrorAt(0, 'B') << QByteArray("$R000\r\n") << QByteArray("!B\r\n");
    QByteArray wholeRead;
    for (int address = 0; address < 1023; ++address)
        wholeRead += DataAnswer(address);
    QTest::newRow("error letter K at 1023") << ErrorAt(1023, 'K') << QByteArray("$R000\r\n") + QByteArray("$N\r\n").repeated(1023)
                                            << wholeRead + "!K\r\n";
    QTest::newRow("any other letter") << ErrorAt(0, '?') << QByteArray("$R000\r\n") << QByteArray("!?\r\n");
    QTest::newRow("error letter leaves other commands") << ErrorAt(0, 'N') << QByteArray("$B\r\n")
                                                        << QByteArray("!O\r\n");

    ModuleFaults silentFrom2;
    silentFrom2.silentFrom = 2;
    QTest::newRow("silent from 2") << silentFrom2 << QByteArray("$R000\r\n$N\r\n$N\r\n$N\r\n$B\r\n$R000\r\n")
                                   << DataAnswer(0) + DataAnswer(1) + "!O\r\n" + DataAnswer(0);
    ModuleFaults silent;
    silent.silent = true;
    QTest::newRow("silent to everything") << silent << QByteArray("$B\r\n$C\r\n$R000\r\n$N\r\n$X\r\n") << QByteArray();

    ModuleFaults split;
    split.splitPieces = 3;
    QTest::newRow("split answers join up") << split << QByteArray("$B\r\n$R000\r\n") << "!O\r\n" + DataAnswer(0);
}

void TestModuleEngine::answers()
{
    QFETCH(ModuleFaults, faults);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    ModuleEngine engine(SampleImage(), faults);
    QCOMPARE(Answers(engine.receive(input)), expected);
}

void TestModuleEngine::refusesReadsPastTheEnd()
{
    ModuleEngine engine(SampleImage());
    const auto read = engine.receive(QByteArray("$R000\r\n") + QByteArray("$N\r\n").repeated(1023));
    QCOMPARE(read.size(), 1024);
    QCOMPARE(read.last().address, 1023);
    QCOMPARE(read.last().answer(), DataAnswer(1023));
    const auto past = engine.receive("$N\r\n$N\r\n");
    QCOMPARE(Answers(past), QByteArray("!K\r\n!K\r\n"));
    QCOMPARE(Answers(engine.receive("$R000\r\n")), DataAnswer(0));
}

void TestModuleEngine::splitsAnswersIntoPieces_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::newRow("not split") << 1 << QByteArray("$R000\r\n") << QByteArrayList{DataAnswer(0)};
    QTest::newRow("data answer in 3") << 3 << QByteArray("$R000\r\n") << QByteArrayList{"!R", "AB", "\r\n"};
    QTest::newRow("data answer in 4") << 4 << QByteArray("$R000\r\n") << QByteArrayList{"!R", "AB", "\r", "\n"};
    QTest::newRow("status answer in 2") << 2 << QByteArray("$B\r\n") << QByteArrayList{"!O", "\r\n"};
    QTest::newRow("more pieces than bytes") << 9 << QByteArray("$B\r\n") << QByteArrayList{"!", "O", "\r", "\n"};
}

void TestModuleEngine::splitsAnswersIntoPieces()
{
    QFETCH(int, pieces);
    QFETCH(QByteArray, command);
    QFETCH(QByteArrayList, expected);
    ModuleFaults faults;
    faults.splitPieces = pieces;
    ModuleEngine engine(SampleImage(), faults);
    const auto exchanges = engine.receive(command);
    QCOMPARE(exchanges.size(), 1);
    QCOMPARE(exchanges.first().pieces, expected);
}

void TestModuleEngine::garbageHasNoKnownStatusLetter()
{
    ModuleFaults faults;
    faults.garbageAt = 2;
    ModuleEngine engine(SampleImage(), faults);
    const QByteArray read = "$R000\r\n$N\r\n$N\r\n$N\r\n";
    const auto exchanges = engine.receive(read);
    QCOMPARE(exchanges.size(), 4);
    QCOMPARE(exchanges[1].answer(), DataAnswer(1));
    QCOMPARE(exchanges[3].answer(), DataAnswer(3));
    const QByteArray garbage = exchanges[2].answer();
    QCOMPARE(garbage.size(), 6);
    QVERIFY(garbage.endsWith("\r\n"));
    QVERIFY(!garbage.left(4).contains('\r') && !garbage.left(4).contains('\n'));
    QVERIFY(!QByteArray("ONXBKR").contains(garbage[1]));
    // The same on every run, so a failure can be repeated.
    ModuleEngine again(SampleImage(), faults);
    QCOMPARE(again.receive(read)[2].answer(), garbage);
}

void TestModuleEngine::commandsMayArriveInAnyChunks_data()
{
    QTest::addColumn<int>("chunkSize");
    for (int size : {1, 2, 3, 5, 8})
        QTest::addRow("%d bytes at a time", size) << size;
}

void TestModuleEngine::commandsMayArriveInAnyChunks()
{
    QFETCH(int, chunkSize);
    const QByteArray input = "$B\r\n$R000\r\n$N\r\n$X\r\n$N\r\n";
    ModuleEngine engine(SampleImage());
    QByteArray answers;
    for (int i = 0; i < input.size(); i += chunkSize)
        answers += Answers(engine.receive(input.mid(i, chunkSize)));
    QCOMPARE(answers, "!O\r\n" + DataAnswer(0) + DataAnswer(1) + "!K\r\n" + DataAnswer(2));
    QCOMPARE(engine.pendingBytes(), 0);
}

void TestModuleEngine::lineEndSplitAfterCrEndsOneCommand()
{
    ModuleEngine engine(SampleImage());
    QCOMPARE(Answers(engine.receive("$R000\r")), DataAnswer(0));
    QCOMPARE(engine.receive("\n").size(), 0);
    QCOMPARE(Answers(engine.receive("$N\r\n")), DataAnswer(1));
}

void TestModuleEngine::logsBytesAndCountsCommands()
{
    const QByteArray input = "\n$B\r\n$C\r\n$R000\r\n$N\r\n$N\r\n$Q\r\n$B";
    ModuleEngine engine(SampleImage());
    engine.receive(input.left(10));
    engine.receive(input.mid(10));
    QCOMPARE(engine.receivedLog(), input);
    const sim::CommandCounts expected{1, 1, 1, 2, 1};
    QCOMPARE(engine.commandCounts(), expected);
    QCOMPARE(engine.commandCounts().total(), 6);
    engine.clearRecords();
    QCOMPARE(engine.receivedLog(), QByteArray());
    QCOMPARE(engine.commandCounts().total(), 0);
    // Clearing the records leaves the command under way.
    QCOMPARE(Answers(engine.receive("\r\n")), QByteArray("!O\r\n"));
}

QTEST_GUILESS_MAIN(TestModuleEngine)
#include "test_moduleengine.moc"
