// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementLine.h"
#include "MeasurementList.h"
#include "MeasurementListView.h"

#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

const QString Stamp = QStringLiteral("2026-03-08 16:06:09");

// The scroll bar as the window shows it (the backing store, not a fresh rendering).
QImage ShownScrollBar(QAbstractScrollArea &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    const QImage window = view.screen()->grabWindow(view.winId()).toImage();
    const QRect place(bar->mapTo(&view, QPoint(0, 0)), bar->size());
    return window.copy(QRect(place.topLeft() * window.devicePixelRatio(), place.size() * window.devicePixelRatio()))
        .convertToFormat(QImage::Format_RGB32);
}

// A scroll bar of the same size and state, drawn afresh.
QImage ExpectedScrollBar(const QScrollBar &shown)
{
    QScrollBar bar(Qt::Vertical);
    bar.resize(shown.size());
    bar.setRange(shown.minimum(), shown.maximum());
    bar.setPageStep(shown.pageStep());
    bar.setSingleStep(shown.singleStep());
    bar.setValue(shown.value());
    bar.setEnabled(shown.isEnabled());
    return bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestMeasurementListPainting : public QObject
{
    Q_OBJECT

private slots:
    void scrollBarShowsTheLatestState_data();
    void scrollBarShowsTheLatestState();
};

void TestMeasurementListPainting::scrollBarShowsTheLatestState_data()
{
    QTest::addColumn<int>("linesBefore");
    QTest::addColumn<int>("linesPerTick");
    QTest::addColumn<bool>("following");
    QTest::addColumn<bool>("deleteAllAtTheEnd");

    QTest::newRow("a short list: the handle shrinks each tick") << 0 << 4 << true << false;
    QTest::newRow("a long list: the handle rests at the end") << 5000 << 4 << true << false;
    QTest::newRow("one line a tick") << 300 << 1 << true << false;
    QTest::newRow("not following: the handle stays at the top") << 300 << 4 << false << false;
    QTest::newRow("deleting all takes the handle away") << 300 << 4 << true << true;
}

void TestMeasurementListPainting::scrollBarShowsTheLatestState()
{
    QFETCH(int, linesBefore);
    QFETCH(int, linesPerTick);
    QFETCH(bool, following);
    QFETCH(bool, deleteAllAtTheEnd);

    MeasurementList list;
    MeasurementListView view;
    view.setModel(&list);
    view.resize(320, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    int counter = 0;
    const auto tick = [&](int lines) {
        for (int i = 0; i < lines; ++i) {
            list.append(ListLine(++counter, QStringLiteral("+0012.34 mm"), Stamp));
            if (following) {
                const QModelIndex last = list.index(list.count() - 1);
                view.setCurrentIndex(last);
                view.scrollTo(last);
            }
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the repaint the first round asked for
    };
    tick(linesBefore);
    for (int round = 0; round < 12; ++round) {
        tick(linesPerTick);
        QCOMPARE(view.verticalScrollBar()->value(), following ? view.verticalScrollBar()->maximum() : 0);
        // A short list needs no bar at first.
        if (view.verticalScrollBar()->isVisible())
            QCOMPARE(ShownScrollBar(view), ExpectedScrollBar(*view.verticalScrollBar()));
    }
    QVERIFY(view.verticalScrollBar()->isVisible());
    if (deleteAllAtTheEnd) {
        list.clear();
        tick(0);
        QCOMPARE(view.verticalScrollBar()->maximum(), 0);
        QVERIFY(!view.verticalScrollBar()->isVisible());
        tick(linesBefore);
        QCOMPARE(ShownScrollBar(view), ExpectedScrollBar(*view.verticalScrollBar()));
    }
}

QTEST_MAIN(TestMeasurementListPainting)
#include "test_measurementlistpainting.moc"
