// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractItemView>
#include <QPersistentModelIndex>

// A one-column view of lines of equal height. Where each line lies follows
// from its row alone, so a new line at the end of a million is in place at
// once and can be scrolled into view on the same tick; nothing is laid out
// over the whole list.
class MeasurementListView final : public QAbstractItemView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MeasurementListView)

public:
    explicit MeasurementListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    // Scrolls once the pending events have run: of the many lines a tick may
    // bring, only the last one's position needs the view's work.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    QSize sizeHint() const override;
    void doItemsLayout() override;

    // Selects and shows the newest line while the user has chosen none; a
    // line the user chose stays selected and in place as values arrive.
    void followNewest();
    // The selected line the user chose, or the newest followed; -1 for none.
    int chosenRow() const;
    // A line chosen as the user would (a screen reader's selection).
    void chooseRow(int row);
    // Escape, an emptied list or a deselected line hand the choice back.
    bool userHasChosen() const { return m_userChose; }
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Screen readers hear of the changes (MeasurementListAccessible).
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    int rowCount() const;
    int lineHeight() const;
    // The width of the widest line seen; grows with the lines, never by a full pass.
    void widenFor(int first, int last);
    int rowAt(int y) const;
    void scrollNow();
    QModelIndex rowIndex(int row) const;

    mutable int m_lineHeight = 0;
    int m_lineWidth = 0;
    // Characters of the longest line measured: shorter lines need no measuring.
    qsizetype m_measuredLength = 0;
    QPersistentModelIndex m_scrollIndex;
    ScrollHint m_scrollHint = EnsureVisible;
    bool m_scrollQueued = false;
    bool m_userChose = false;
};
