// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "ListCsv.h"
#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "SaveFiles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

namespace {

const QString Stamp = QStringLiteral("2017-03-08 16:06:09");

void Fill(MeasurementList &list, const QStringList &lines)
{
    for (const QString &line : lines)
        list.append(line);
}

// The lines a user sees, read through the model as a view reads them.
QStringList Shown(const MeasurementList &list)
{
    QStringList result;
    for (int row = 0; row < list.rowCount(); ++row)
        result.append(list.data(list.index(row), Qt::DisplayRole).toString());
    return result;
}

MeasurementList *NumberedList(int count, QObject *parent)
{
    auto *list = new MeasurementList(parent);
    for (int i = 1; i <= count; ++i)
        list->append(ListLine(i, QStringLiteral("v"), Stamp));
    return list;
}

} // namespace

class TestMeasurementList : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void deleteSelected_data();
    void deleteSelected();
    void renumberBeyondFiveDigits_data();
    void renumberBeyondFiveDigits();
    void renumberSignalsOneRange();
    void deleteAll();
    void keepsEveryLineExactly_data();
    void keepsEveryLineExactly();
    void deletionRenumbersEveryForm();
    void numberingGoesOnAfterAnEarlierList();

    void csvRecord_data();
    void csvRecord();

    void saveWritesEveryLine();
    void saveCancelled();
    void saveWithEmptyName();
    void overwriteRefused();
    void overwriteAccepted();
    void failingWrite_data();
    void failingWrite();

private:
    std::unique_ptr<FakeSeams> m_fakes;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMeasurementList::init()
{
    m_fakes = std::make_unique<FakeSeams>();
    m_ctx = std::make_unique<AppContext>(m_fakes->seams());
    m_ctx->LangText[7] = QStringLiteral("Kein Dateiname");
    m_ctx->LangText[667] = QStringLiteral("Datei ersetzen?");
    m_ctx->ProgramDirectory = QStringLiteral("/opt/tavo");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestMeasurementList::deleteSelected_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selection");
    QTest::addColumn<bool>("listSaved");

    const QStringList three{"00001 +1.00 mm " + Stamp, "00002 +2.00 mm " + Stamp, "00003 +3.00 mm " + Stamp};
    QTest::newRow("last of three selects the new last")
        << three << 2 << QStringList{"00001 +1.00 mm " + Stamp, "00002 +2.00 mm " + Stamp} << 1 << false;
    QTest::newRow("first of three renumbers to 00001, 00002")
        << three << 0 << QStringList{"00001 +2.00 mm " + Stamp, "00002 +3.00 mm " + Stamp} << 0 << false;
    QTest::newRow("middle of three keeps the row selected")
        << three << 1 << QStringList{"00001 +1.00 mm " + Stamp, "00002 +3.00 mm " + Stamp} << 1 << false;
    QTest::newRow("nothing selected changes nothing") << three << -1 << three << -1 << true;
    QTest::newRow("selection past the end changes nothing") << three << 3 << three << -1 << true;
    QTest::newRow("the only line leaves nothing to select")
        << QStringList{"00001 x " + Stamp} << 0 << QStringList{} << -1 << false;
    QTest::newRow("series line with two blanks keeps its rest")
        << QStringList{"00001 a  " + Stamp, "00002 b  " + Stamp} << 0 << QStringList{"00001 b  " + Stamp} << 0
        << false;
    // Every remaining line reads its position, also above the deletion (a
    // list that goes on counting after a saved one starts past 00001).
    QTest::newRow("wrong numbers are put right, above the deletion too")
        << QStringList{"00007 a", "00009 b", "00042 c", "123 d"} << 1
        << QStringList{"00001 a", "00002 c", "00003 d"} << 1 << false;
}

void TestMeasurementList::deleteSelected()
{
    QFETCH(QStringList, before);
    QFETCH(int, selected);
    QFETCH(QStringList, after);
    QFETCH(int, selection);
    QFETCH(bool, listSaved);

    MeasurementList list;
    Fill(list, before);
    bool ListSaved = true;
    QCOMPARE(DeleteSelected(list, selected, ListSaved), selection);
    QCOMPARE(Shown(list), after);
    QCOMPARE(list.lines(), after);
    QCOMPARE(list.count(), after.size()); // the window's counter and panel 5
    QCOMPARE(ListSaved, listSaved);
}

void TestMeasurementList::renumberBeyondFiveDigits_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");

    QTest::newRow("row 99 999 reads 100000, not cut")
        << 100002 << 0 << 99999 << QString("100000 v " + Stamp);
    QTest::newRow("the last row reads 100001") << 100002 << 0 << 100000 << QString("100001 v " + Stamp);
    QTest::newRow("100000 narrows back to 99999") << 100002 << 0 << 99998 << QString("99999 v " + Stamp);
    QTest::newRow("rows above the deletion stay") << 100002 << 50000 << 49999 << QString("50000 v " + Stamp);
    QTest::newRow("deleting past 99 999 renumbers the rest")
        << 100003 << 100000 << 100000 << QString("100001 v " + Stamp);
}

void TestMeasurementList::renumberBeyondFiveDigits()
{
    QFETCH(int, lineCount);
    QFETCH(int, deleted);
    QFETCH(int, row);
    QFETCH(QString, expected);

    QObject owner;
    MeasurementList *list = NumberedList(lineCount, &owner);
    bool ListSaved = true;
    DeleteSelected(*list, deleted, ListSaved);
    QCOMPARE(list->count(), lineCount - 1);
    QCOMPARE(list->data(list->index(row)).toString(), expected);
}

void TestMeasurementList::renumberSignalsOneRange()
{
    MeasurementList list;
    Fill(list, {"00001 a", "00002 b", "00003 c", "00004 d", "00005 e"});
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    QVERIFY(list.removeAt(1));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 3);

    // Deleting the last row leaves nothing to renumber.
    QVERIFY(list.removeAt(3));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Shown(list), (QStringList{"00001 a", "00002 c", "00003 d"}));
}

void TestMeasurementList::deleteAll()
{
    MeasurementList list;
    Fill(list, {"00001 a", "00002 b"});
    bool ListSaved = false;
    DeleteAll(list, ListSaved);
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.rowCount(), 0);
    QVERIFY(ListSaved);
    list.append(QStringLiteral("00001 c"));
    QCOMPARE(Shown(list), QStringList{"00001 c"});
}

// Lines of every form come back as they went in: shown, read, saved.
void TestMeasurementList::keepsEveryLineExactly_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("list lines") << QStringList{ListLine(1, "+0012.34 mm", Stamp), ListLine(2, "A+    12,5 mm", Stamp),
                                               ListLine(3, "", Stamp), ListLine(4, " x ", Stamp)};
    QTest::newRow("device and series lines")
        << QStringList{DeviceListLine(1, "+0012.3 mm ", Stamp), DeviceListLine(2, "", Stamp),
                       DeviceListLine(3, "-0000.1 mm  ", Stamp)};
    QTest::newRow("value texts longer than sixteen characters")
        << QStringList{ListLine(1, QString(17, 'v'), Stamp), ListLine(2, QString(4000, 'w'), Stamp),
                       ListLine(3, "1234567890123456", Stamp)};
    QTest::newRow("characters beyond Latin-1 and the micro sign")
        << QStringList{ListLine(1, QString::fromUtf8("+12 \u00b5m"), Stamp),
                       ListLine(2, QString::fromUtf8("+12 \u2126"), Stamp), ListLine(3, QString(1, QChar(0)), Stamp)};
    QTest::newRow("stamps of any digits")
        << QStringList{"00001 v 0000-00-00 00:00:00", "00002 v 9999-99-99 99:99:99", "00003 v 2017-03-08 16:06:0x",
                       "00004 v 2017/03/08 16:06:09", "00005 v2017-03-08 16:06:09", "00006 2017-03-08 16:06:09",
                       "00007  2017-03-08 16:06:09", "00008   2017-03-08 16:06:09", "00009 v 12017-03-08 16:06:09"};
    QTest::newRow("no stamp") << QStringList{"00001", "00002 ", "00003 v", "00004  v  ", "00005 v 2017-03-08"};
    QTest::newRow("numbers of another form")
        << QStringList{"1 a", "-0005 b", "000007 c", "+0008 d", "0000x e", " f", "", "\tg", "abc"};
    QTest::newRow("wide numbers")
        << QStringList{ListLine(100000, "v", Stamp), ListLine(123456789012345678, "v", Stamp),
                       ListLine(std::numeric_limits<qint64>::max(), "v", Stamp), "1234567890123456789012 v"};
}

void TestMeasurementList::keepsEveryLineExactly()
{
    QFETCH(QStringList, lines);
    MeasurementList list;
    Fill(list, lines);
    QCOMPARE(Shown(list), lines);
    QCOMPARE(list.lines(), lines);
    for (int row = 0; row < lines.size(); ++row)
        QCOMPARE(list.line(row), lines.at(row));

    const QString fromList = m_dir->filePath(QStringLiteral("list.csv"));
    const QString fromLines = m_dir->filePath(QStringLiteral("lines.csv"));
    QVERIFY(WriteMeasurementCsv(fromList, list));
    QVERIFY(WriteMeasurementCsv(fromLines, lines));
    QByteArray records;
    for (const QString &line : lines)
        records += CsvRecord(line);
    QCOMPARE(ReadFile(fromList), records);
    QCOMPARE(ReadFile(fromLines), records);
}

// After a deletion every line reads its position; the rest of each stays.
void TestMeasurementList::deletionRenumbersEveryForm()
{
    MeasurementList list;
    Fill(list, {ListLine(7, "a", Stamp), "first", ListLine(1, QString(20, 'b'), Stamp), "-3 c d", " e",
                DeviceListLine(9, QString::fromUtf8("\u2126"), Stamp), ListLine(123456, "f", Stamp)});
    QVERIFY(list.removeAt(0));
    const QStringList expected{"00001",
                               ListLine(2, QString(20, 'b'), Stamp),
                               "00003 c d",
                               "00004 e",
                               DeviceListLine(5, QString::fromUtf8("\u2126"), Stamp),
                               ListLine(6, "f", Stamp)};
    QCOMPARE(Shown(list), expected);
    QCOMPARE(list.lines(), expected);
    list.append(ListLine(7, "g", Stamp));
    list.append("x y");
    QCOMPARE(list.line(6), ListLine(7, "g", Stamp));
    QCOMPARE(list.line(7), QStringLiteral("x y"));
    QVERIFY(list.removeAt(7));
    QCOMPARE(list.lines(), expected + QStringList{ListLine(7, "g", Stamp)});
}

// A list emptied after a save goes on counting where the last one stopped.
void TestMeasurementList::numberingGoesOnAfterAnEarlierList()
{
    MeasurementList list;
    QStringList lines;
    for (int counter = 1001; counter <= 1003; ++counter)
        lines.append(ListLine(counter, "v", Stamp));
    lines.append(ListLine(99999, "v", Stamp));
    lines.append(ListLine(100000, "v", Stamp));
    lines.append(ListLine(5, "v", Stamp));
    Fill(list, lines);
    QCOMPARE(list.lines(), lines);

    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QVERIFY(list.removeAt(4));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    QCOMPARE(list.lines(), (QStringList{ListLine(1, "v", Stamp), ListLine(2, "v", Stamp), ListLine(3, "v", Stamp),
                                        ListLine(4, "v", Stamp), ListLine(5, "v", Stamp)}));
}

void TestMeasurementList::csvRecord_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("record");

    QTest::newRow("the described example: number, +12.34, mm, date, time")
        << "00012 +12.34 mm 2017-03-08 16:06:09" << QByteArray("00012;+12.34;mm;2017-03-08;16:06:09\r\n");
    QTest::newRow("series line, two blanks before the stamp")
        << "00003 +12.34 mm  2017-03-08 16:06:09" << QByteArray("00003;+12.34;mm;2017-03-08;16:06:09\r\n");
    QTest::newRow("padded value text")
        << "00012 A+    12,5 mm 2017-03-08 16:06:09" << QByteArray("00012;A+;12,5;mm;2017-03-08;16:06:09\r\n");
    QTest::newRow("run of 128 blanks") << "a" + QString(128, ' ') + "b" << QByteArray("a;b\r\n");
    QTest::newRow("run of 129 blanks") << "a" + QString(129, ' ') + "b" << QByteArray("a;b\r\n");
    QTest::newRow("run of 5000 blanks") << "a" + QString(5000, ' ') + "b" << QByteArray("a;b\r\n");
    QTest::newRow("blanks at both ends") << "  a b  " << QByteArray(";a;b;\r\n");
    QTest::newRow("a tab is no blank") << "a\tb" << QByteArray("a\tb\r\n");
    QTest::newRow("wide number") << "100000 x " + Stamp << QByteArray("100000;x;2017-03-08;16:06:09\r\n");
    QTest::newRow("micro sign in the system encoding")
        << QString::fromUtf8("00001 +12 \u00b5m") << QByteArray("00001;+12;\xc2\xb5m\r\n");
    QTest::newRow("empty line") << "" << QByteArray("\r\n");
}

void TestMeasurementList::csvRecord()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, record);
    QCOMPARE(CsvRecord(line), record);
}

void TestMeasurementList::saveWritesEveryLine()
{
    MeasurementList list;
    const QStringList lines{"00001 +12.34 mm " + Stamp, "00002 -0.50 mm  " + Stamp, "00003 A+    12,5 mm " + Stamp};
    Fill(list, lines);
    const QString path = m_dir->filePath(QStringLiteral("values.csv"));
    m_fakes->fileDialogs.fileNames.push_back(path);
    bool ListSaved = false;

    QVERIFY(SaveMeasurementCsv(*m_ctx, list, ListSaved));
    QVERIFY(ListSaved);
    QCOMPARE(ReadFile(path), QByteArray("00001;+12.34;mm;2017-03-08;16:06:09\r\n"
                                        "00002;-0.50;mm;2017-03-08;16:06:09\r\n"
                                        "00003;A+;12,5;mm;2017-03-08;16:06:09\r\n"));
    QCOMPARE(Shown(list), lines);
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(m_fakes->fileDialogs.saveRequests.size(), 1);
    const SaveDialogRequest &request = m_fakes->fileDialogs.saveRequests.first();
    QVERIFY(request.initialDirectory != QStringLiteral("/opt/tavo")); // never the program's own folder
    QCOMPARE(request.title, SaveDialogTitle(*m_ctx));
    QCOMPARE(request.defaultSuffix, QStringLiteral("csv"));
    QCOMPARE(request.filter, SaveDialogFilter(*m_ctx, QStringLiteral("csv")));
    QVERIFY(request.filter.endsWith(QStringLiteral(" (*.csv)")));
}

void TestMeasurementList::saveCancelled()
{
    MeasurementList list;
    Fill(list, {"00001 a"});
    m_fakes->fileDialogs.fileNames.push_back(std::nullopt);
    bool ListSaved = false;
    QVERIFY(!SaveMeasurementCsv(*m_ctx, list, ListSaved));
    QVERIFY(!ListSaved);
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(Shown(list), QStringList{"00001 a"});
}

void TestMeasurementList::saveWithEmptyName()
{
    MeasurementList list;
    Fill(list, {"00001 a"});
    m_fakes->fileDialogs.fileNames.push_back(QString());
    bool ListSaved = false;
    QVERIFY(!SaveMeasurementCsv(*m_ctx, list, ListSaved));
    QVERIFY(!ListSaved);
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Kein Dateiname"});
    QCOMPARE(m_fakes->messages.shown.first().buttons, MsgButtons::Ok);
}

void TestMeasurementList::overwriteRefused()
{
    MeasurementList list;
    Fill(list, {"00001 a"});
    const QString path = m_dir->filePath(QStringLiteral("old.csv"));
    QVERIFY(WriteFile(path, "old content\r\n"));
    m_fakes->fileDialogs.fileNames.push_back(path);
    m_fakes->messages.answerNext(MsgAnswer::No);
    bool ListSaved = false;

    QVERIFY(!SaveMeasurementCsv(*m_ctx, list, ListSaved));
    QVERIFY(!ListSaved);
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Datei ersetzen?"});
    QCOMPARE(m_fakes->messages.shown.first().buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(m_fakes->messages.shown.first().icon, MsgIcon::Warning);
    QCOMPARE(ReadFile(path), QByteArray("old content\r\n"));
}

void TestMeasurementList::overwriteAccepted()
{
    MeasurementList list;
    Fill(list, {"00001 a b"});
    const QString path = m_dir->filePath(QStringLiteral("old.csv"));
    QVERIFY(WriteFile(path, "old content that was longer\r\n"));
    m_fakes->fileDialogs.fileNames.push_back(path);
    m_fakes->messages.answerNext(MsgAnswer::Yes);
    bool ListSaved = false;

    QVERIFY(SaveMeasurementCsv(*m_ctx, list, ListSaved));
    QVERIFY(ListSaved);
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Datei ersetzen?"});
    QCOMPARE(ReadFile(path), QByteArray("00001;a;b\r\n"));
}

void TestMeasurementList::failingWrite_data()
{
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::addColumn<bool>("oldFile");   // an old file of that name exists
    QTest::addColumn<QStringList>("asked");

    QTest::newRow("target is a folder") << "folder" << false << QStringList{"Datei ersetzen?"};
    QTest::newRow("missing folder") << "missing/values.csv" << false << QStringList{};
    // Its temporary twin's name would be longer than a file name may be.
    QTest::newRow("old file kept when the new one cannot be made")
        << QString(246, 'n') + ".csv" << true << QStringList{"Datei ersetzen?"};
}

void TestMeasurementList::failingWrite()
{
    QFETCH(QString, target);
    QFETCH(bool, oldFile);
    QFETCH(QStringList, asked);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    const QString path = m_dir->filePath(target);
    if (oldFile)
        QVERIFY(WriteFile(path, "old content\r\n"));

    MeasurementList list;
    const QStringList lines{"00001 a " + Stamp, "00002 b " + Stamp, "00003 c " + Stamp};
    Fill(list, lines);
    m_fakes->fileDialogs.fileNames.push_back(path);
    bool ListSaved = false;

    QVERIFY(!SaveMeasurementCsv(*m_ctx, list, ListSaved));
    QVERIFY(!ListSaved);
    QCOMPARE(m_fakes->messages.texts(), asked);
    QCOMPARE(Shown(list), lines);
    if (oldFile)
        QCOMPARE(ReadFile(path), QByteArray("old content\r\n"));
    // No half-written file or temporary twin is left behind.
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    QCOMPARE(left.size(), oldFile ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestMeasurementList)
#include "test_measurementlist.moc"
