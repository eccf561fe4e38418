// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "MeasurementListView.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <memory>

namespace {

// What the view told assistive technology.
struct HeardEvent
{
    QAccessible::Event type;
    int child;
    int firstRow = -1;
    int lastRow = -1;
    int change = -1; // QAccessibleTableModelChangeEvent::ModelChangeType
};

QList<HeardEvent> &Heard()
{
    static QList<HeardEvent> events;
    return events;
}

void Listen(QAccessibleEvent *event)
{
    HeardEvent heard{event->type(), event->child()};
    if (event->type() == QAccessible::TableModelChanged) {
        const auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        heard.firstRow = change->firstRow();
        heard.lastRow = change->lastRow();
        heard.change = change->modelChangeType();
    }
    Heard().append(heard);
}

int CountHeard(QAccessible::Event type)
{
    return int(std::count_if(Heard().cbegin(), Heard().cend(), [type](const HeardEvent &e) { return e.type == type; }));
}

const HeardEvent *HeardChange(QAccessibleTableModelChangeEvent::ModelChangeType change)
{
    const auto found = std::find_if(Heard().cbegin(), Heard().cend(), [change](const HeardEvent &e) {
        return e.type == QAccessible::TableModelChanged && e.change == change;
    });
    return found == Heard().cend() ? nullptr : &*found;
}

// A list view with its lines, as the online window holds them.
struct ShownList
{
    MeasurementList model;
    MeasurementListView view;

    explicit ShownList(int lines)
    {
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.setAccessibleName(QStringLiteral("Measured values"));
        view.resize(400, 200);
        for (int i = 0; i < lines; ++i)
            add();
    }

    void add()
    {
        const int number = model.count() + 1;
        model.append(ListLine(number, QStringLiteral("+%1.00 mm").arg(number, 4, 10, QLatin1Char('0')),
                              QStringLiteral("2026-03-08 16:06:09")));
        view.followNewest();
    }
};

} // namespace

class TestMeasurementListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void followsTheNewestLineUntilTheUserChooses_data();
    void followsTheNewestLineUntilTheUserChooses();
    void screenReaderSeesAListOfTheLines();
    void screenReaderSelectionIsTheUsersChoice();
    void changesAreAnnounced();
    void linesKeepTheirTextAfterADeletionAbove();
};

void TestMeasurementListView::initTestCase()
{
    // The accessibility bus a screen reader would have started.
    QDBusConnection::sessionBus().interface()->startService(QStringLiteral("org.a11y.Bus"));
    QAccessible::installUpdateHandler(Listen);
}

void TestMeasurementListView::init()
{
    Heard().clear();
}

void TestMeasurementListView::followsTheNewestLineUntilTheUserChooses_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("expected"); // the line chosen; -1: the newest
    QTest::newRow("nothing chosen") << "" << -1;
    QTest::newRow("click on a line") << "click 2" << 2;
    QTest::newRow("click on the newest line") << "click 9" << 9;
    QTest::newRow("key up") << "up" << 8;
    QTest::newRow("home") << "home" << 0;
    QTest::newRow("escape after a click") << "click 2, escape" << -1;
    QTest::newRow("line deselected with ctrl") << "click 2, ctrl-click 2" << -1;
}

void TestMeasurementListView::followsTheNewestLineUntilTheUserChooses()
{
    QFETCH(QString, choice);
    QFETCH(int, expected);
    ShownList list(10);
    list.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list.view));
    QCOMPARE(list.view.chosenRow(), 9);
    list.view.setFocus();
    for (const QString &step : choice.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("click") || words.first() == QLatin1String("ctrl-click")) {
            const QRect line = list.view.visualRect(list.model.index(words.at(1).toInt()));
            const Qt::KeyboardModifiers modifiers = words.first() == QLatin1String("ctrl-click") ? Qt::ControlModifier : Qt::NoModifier;
            QTest::mouseClick(list.view.viewport(), Qt::LeftButton, modifiers, line.center());
        } else {
            const Qt::Key key = step == QLatin1String("up") ? Qt::Key_Up : step == QLatin1String("home") ? Qt::Key_Home : Qt::Key_Escape;
            QTest::keyClick(&list.view, key);
        }
    }
    for (int i = 0; i < 5; ++i)
        list.add();
    QCOMPARE(list.view.chosenRow(), expected < 0 ? list.model.count() - 1 : expected);
    QCOMPARE(list.view.userHasChosen(), expected >= 0);
}

void TestMeasurementListView::screenReaderSeesAListOfTheLines()
{
    ShownList list(5);
    list.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list.view));
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&list.view);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::List);
    QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Measured values"));
    QCOMPARE(reader->childCount(), 5);
    for (int row = 0; row < 5; ++row) {
        QAccessibleInterface *line = reader->child(row);
        QVERIFY(line);
        QCOMPARE(line->role(), QAccessible::ListItem);
        QCOMPARE(line->text(QAccessible::Name), list.model.line(row));
        QCOMPARE(line->parent(), reader);
        QCOMPARE(reader->indexOfChild(line), row);
        QCOMPARE(line->state().selected, row == 4);
        QVERIFY(line->tableCellInterface());
        QCOMPARE(line->tableCellInterface()->rowIndex(), row);
    }
    QVERIFY(reader->tableInterface());
    QCOMPARE(reader->tableInterface()->rowCount(), 5);
    QCOMPARE(reader->tableInterface()->selectedRows(), QList<int>{4});
    // The line under a point of the screen, as a reader's mouse review asks.
    const QRect second = list.view.visualRect(list.model.index(1));
    const QPoint onScreen = list.view.viewport()->mapToGlobal(second.center());
    QCOMPARE(reader->childAt(onScreen.x(), onScreen.y()), reader->child(1));
    QCOMPARE(reader->child(1)->rect().center(), onScreen);
    list.add();
    QCOMPARE(reader->childCount(), 6);
    QCOMPARE(reader->child(5)->text(QAccessible::Name), list.model.line(5));
}

void TestMeasurementListView::screenReaderSelectionIsTheUsersChoice()
{
    ShownList list(6);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&list.view);
    QVERIFY(reader->tableInterface()->selectRow(2));
    list.add();
    QCOMPARE(list.view.chosenRow(), 2);
    QVERIFY(reader->child(2)->state().selected);
    QVERIFY(reader->tableInterface()->unselectRow(2));
    list.add();
    QCOMPARE(list.view.chosenRow(), list.model.count() - 1);
    QVERIFY(!reader->tableInterface()->selectRow(99));
}

void TestMeasurementListView::changesAreAnnounced()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("No session bus: CTest runs this test in one of its own");
    QVERIFY(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    ShownList list(3);
    list.view.show();
    list.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list.view));
    list.view.setFocus();
    QVERIFY(list.view.hasFocus());
    QAccessible::queryAccessibleInterface(&list.view);
    Heard().clear();

    list.add();
    const HeardEvent *inserted = HeardChange(QAccessibleTableModelChangeEvent::RowsInserted);
    QVERIFY(inserted);
    QCOMPARE(inserted->firstRow, 3);
    QCOMPARE(inserted->lastRow, 3);
    QVERIFY(CountHeard(QAccessible::SelectionAdd) >= 1);
    QVERIFY(CountHeard(QAccessible::SelectionRemove) >= 1);
    const auto focus = std::find_if(Heard().cbegin(), Heard().cend(),
                                    [](const HeardEvent &e) { return e.type == QAccessible::Focus; });
    QVERIFY(focus != Heard().cend());
    QCOMPARE(focus->child, 3);

    Heard().clear();
    list.model.removeAt(0);
    const HeardEvent *removed = HeardChange(QAccessibleTableModelChangeEvent::RowsRemoved);
    QVERIFY(removed);
    QCOMPARE(removed->firstRow, 0);
    QCOMPARE(removed->lastRow, 0);
    Heard().clear();
    list.model.clear();
    QVERIFY(HeardChange(QAccessibleTableModelChangeEvent::ModelReset));
    QCOMPARE(QAccessible::queryAccessibleInterface(&list.view)->childCount(), 0);
}

// Lines read before a deletion above them read their own text after it.
void TestMeasurementListView::linesKeepTheirTextAfterADeletionAbove()
{
    ShownList list(6);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&list.view);
    for (int row = 0; row < 6; ++row)
        reader->child(row);
    list.model.removeAt(1);
    QCOMPARE(reader->childCount(), 5);
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(reader->child(row)->text(QAccessible::Name), list.model.line(row));
        QCOMPARE(reader->indexOfChild(reader->child(row)), row);
    }
}

QTEST_MAIN(TestMeasurementListView)
#include "test_measurementlistview.moc"
