// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementListAccessible.h"

#include "MeasurementListView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QPointer>

namespace {

// One line of the list. It keeps its place as lines above it are deleted.
class MeasurementLineAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    MeasurementLineAccessible(MeasurementListView *view, const QModelIndex &index)
        : m_view(view)
        , m_index(index)
    {
    }

    int row() const { return m_index.isValid() ? m_index.row() : -1; }

    bool isValid() const override { return m_view && m_index.isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        return m_index.data().toString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = m_view->visualRect(m_index);
        return {m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        if (!m_view->viewport()->rect().intersects(m_view->visualRect(m_index))) {
            state.invisible = true;
            state.offscreen = true;
        }
        if (!m_view->isEnabled())
            state.disabled = true;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<MeasurementListView> m_view;
    QPersistentModelIndex m_index;
};

// The list: one column, a line per row. Line interfaces are made when asked
// for, so a million lines cost nothing until a reader walks them.
class MeasurementListAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit MeasurementListAccessible(MeasurementListView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    ~MeasurementListAccessible() override { forgetLines(); }

    MeasurementListView *view() const { return static_cast<MeasurementListView *>(widget()); }

    int childCount() const override { return rowCount(); }
    QAccessibleInterface *child(int index) const override { return cellAt(index, 0); }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
            return -1;
        return static_cast<const MeasurementLineAccessible *>(child)->row();
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint inside = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(inside);
        return index.isValid() ? cellAt(index.row(), 0) : nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (column != 0 || row < 0 || row >= rowCount())
            return nullptr;
        if (const auto known = m_lines.constFind(row); known != m_lines.cend()) {
            auto *line = static_cast<MeasurementLineAccessible *>(QAccessible::accessibleInterface(*known));
            if (line && line->isValid() && line->row() == row)
                return line;
            // A line moved up by a deletion keeps its interface at its new
            // row; a deleted line's interface goes.
            const QAccessible::Id id = *known;
            m_lines.remove(row);
            if (line && line->isValid() && !m_lines.contains(line->row()))
                m_lines.insert(line->row(), id);
            else if (line)
                QAccessible::deleteAccessibleInterface(id);
        }
        auto *line = new MeasurementLineAccessible(view(), view()->model()->index(row, 0, view()->rootIndex()));
        m_lines.insert(row, QAccessible::registerAccessibleInterface(line));
        return line;
    }

    int selectedCellCount() const override { return selectedRowCount(); }

    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (const int row : selectedRows())
            cells.append(cellAt(row, 0));
        return cells;
    }

    QString columnDescription(int) const override { return view()->accessibleName(); }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0; }
    QList<int> selectedColumns() const override { return {}; }

    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (const QItemSelectionModel *selection = view()->selectionModel()) {
            for (const QModelIndex &index : selection->selectedIndexes())
                rows.append(index.row());
        }
        return rows;
    }

    bool isColumnSelected(int) const override { return false; }

    bool isRowSelected(int row) const override
    {
        const QItemSelectionModel *selection = view()->selectionModel();
        return selection && selection->isRowSelected(row, view()->rootIndex());
    }

    // A reader's selection is the user's choice, as a click is.
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        view()->chooseRow(row);
        return true;
    }

    bool selectColumn(int) override { return false; }

    bool unselectRow(int row) override
    {
        if (!isRowSelected(row))
            return false;
        view()->selectionModel()->clearSelection();
        return true;
    }

    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
            forgetLines();
        // Inserted and removed rows are settled when a line is asked for.
    }

private:
    void forgetLines()
    {
        for (const QAccessible::Id id : std::as_const(m_lines))
            QAccessible::deleteAccessibleInterface(id);
        m_lines.clear();
    }

    mutable QHash<int, QAccessible::Id> m_lines;
};

QAccessibleInterface *MeasurementListFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("MeasurementListView") && object && object->isWidgetType())
        return new MeasurementListAccessible(static_cast<MeasurementListView *>(object));
    return nullptr;
}

void Announce(QAccessibleEvent &event)
{
    QAccessible::updateAccessibility(&event);
}

} // namespace

void InstallMeasurementListAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(MeasurementListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AnnounceCurrentLine(MeasurementListView &view, const QModelIndex &current)
{
    if (!QAccessible::isActive() || !current.isValid() || !view.hasFocus())
        return;
    QAccessibleEvent event(&view, QAccessible::Focus);
    event.setChild(current.row());
    Announce(event);
}

void AnnounceSelection(MeasurementListView &view, const QItemSelection &selected, const QItemSelection &deselected)
{
    if (!QAccessible::isActive())
        return;
    for (const QModelIndex &index : deselected.indexes()) {
        QAccessibleEvent event(&view, QAccessible::SelectionRemove);
        event.setChild(index.row());
        Announce(event);
    }
    for (const QModelIndex &index : selected.indexes()) {
        QAccessibleEvent event(&view, QAccessible::SelectionAdd);
        event.setChild(index.row());
        Announce(event);
    }
}

void AnnounceRowsInserted(MeasurementListView &view, int first, int last)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(&view, QAccessibleTableModelChangeEvent::RowsInserted);
    event.setFirstRow(first);
    event.setLastRow(last);
    Announce(event);
}

void AnnounceRowsRemoved(MeasurementListView &view, int first, int last)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(&view, QAccessibleTableModelChangeEvent::RowsRemoved);
    event.setFirstRow(first);
    event.setLastRow(last);
    Announce(event);
}

void AnnounceReset(MeasurementListView &view)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(&view, QAccessibleTableModelChangeEvent::ModelReset);
    Announce(event);
}
