// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasurementListView.h"

#include "MeasurementListAccessible.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

namespace {

// A scroll bar that repaints only when what it shows has changed. A list that
// grows by a few lines each tick changes range and value every time, while
// the handle of a long list stays on the same pixels. Range and value settle
// in steps (the range grows with each line, the value follows once the view
// scrolls), so the look is compared once the tick's other events have run,
// just before the window paints.
class SteadyScrollBar final : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange) override
    {
        if (m_comparePending)
            return;
        m_comparePending = true;
        QCoreApplication::postEvent(this, new QEvent(CompareLook), Qt::LowEventPriority);
    }
    bool event(QEvent *event) override
    {
        if (event->type() != CompareLook)
            return QScrollBar::event(event);
        m_comparePending = false;
        if (look() != m_painted)
            update();
        return true;
    }
    void paintEvent(QPaintEvent *event) override
    {
        m_painted = look();
        QScrollBar::paintEvent(event);
    }

private:
    // What the style draws from: where the parts lie and which ends are reached.
    struct Look
    {
        std::array<QRect, 5> parts;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look &) const = default;
    };
    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        Look result;
        const QStyle::SubControl parts[] = {QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarAddLine,
                                            QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddPage,
                                            QStyle::SC_ScrollBarSubPage};
        for (size_t i = 0; i < result.parts.size(); ++i)
            result.parts[i] = style()->subControlRect(QStyle::CC_ScrollBar, &option, parts[i], this);
        result.atMinimum = value() == minimum();
        result.atMaximum = value() == maximum();
        return result;
    }

    static inline const QEvent::Type CompareLook = QEvent::Type(QEvent::registerEventType());
    std::optional<Look> m_painted;
    bool m_comparePending = false;
};

bool IsLatin1(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
}

} // namespace

MeasurementListView::MeasurementListView(QWidget *parent)
    : QAbstractItemView(parent)
{
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setSelectionBehavior(SelectRows);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    InstallMeasurementListAccessibility();
}

void MeasurementListView::setModel(QAbstractItemModel *model)
{
    if (QAbstractItemModel *old = this->model()) {
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, nullptr);
        disconnect(old, &QAbstractItemModel::modelReset, this, nullptr);
    }
    QAbstractItemView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
            updateGeometries();
            viewport()->update();
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            m_lineWidth = 0;
            m_measuredLength = 0;
            widenFor(0, rowCount() - 1);
        });
    }
    m_lineWidth = 0;
    m_measuredLength = 0;
    widenFor(0, rowCount() - 1);
}

int MeasurementListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex MeasurementListView::rowIndex(int row) const
{
    return model() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

int MeasurementListView::lineHeight() const
{
    if (m_lineHeight <= 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex sample = rowIndex(0);
        const int hinted = sample.isValid() ? itemDelegateForIndex(sample)->sizeHint(option, sample).height() : 0;
        m_lineHeight = std::max({hinted, fontMetrics().height() + 2, 1});
    }
    return m_lineHeight;
}

void MeasurementListView::widenFor(int first, int last)
{
    if (!model() || first > last)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The lines of one instrument are alike: the first and the last of a
    // batch stand for the others, and only a longer line is measured.
    for (const int row : {first, last}) {
        const QModelIndex index = rowIndex(row);
        const qsizetype length = index.data().toString().size();
        if (length <= m_measuredLength)
            continue;
        m_measuredLength = length;
        m_lineWidth = std::max(m_lineWidth, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    updateGeometries();
}

QRect MeasurementListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != 0)
        return {};
    const int width = std::max(m_lineWidth, viewport()->width());
    return {-horizontalOffset(), index.row() * lineHeight() - verticalOffset(), width, lineHeight()};
}

void MeasurementListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    m_scrollIndex = index;
    m_scrollHint = hint;
    if (m_scrollQueued)
        return;
    m_scrollQueued = true;
    QMetaObject::invokeMethod(this, &MeasurementListView::scrollNow, Qt::QueuedConnection);
}

void MeasurementListView::scrollNow()
{
    m_scrollQueued = false;
    const QRect rect = visualRect(m_scrollIndex);
    m_scrollIndex = QPersistentModelIndex();
    if (!rect.isValid())
        return;
    const int height = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    const int top = rect.top() + verticalOffset();
    switch (m_scrollHint) {
    case PositionAtTop: bar->setValue(top); break;
    case PositionAtBottom: bar->setValue(top + rect.height() - height); break;
    case PositionAtCenter: bar->setValue(top - (height - rect.height()) / 2); break;
    case EnsureVisible:
        if (rect.top() < 0)
            bar->setValue(top);
        else if (rect.bottom() >= height)
            bar->setValue(top + rect.height() - height);
        break;
    }
}

int MeasurementListView::rowAt(int y) const
{
    return (y + verticalOffset()) / lineHeight();
}

QModelIndex MeasurementListView::indexAt(const QPoint &point) const
{
    if (point.y() < 0)
        return {};
    const int row = rowAt(point.y());
    return row < rowCount() ? rowIndex(row) : QModelIndex();
}

QSize MeasurementListView::sizeHint() const
{
    return {256, 192};
}

QModelIndex MeasurementListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    if (count == 0)
        return {};
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const int page = std::max(1, viewport()->height() / lineHeight() - 1);
    int row = current;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: row = current - 1; break;
    case MoveDown:
    case MoveNext: row = current + 1; break;
    case MovePageUp: row = current - page; break;
    case MovePageDown: row = current + page; break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    default: break;
    }
    return rowIndex(std::clamp(row, 0, count - 1));
}

int MeasurementListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int MeasurementListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool MeasurementListView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void MeasurementListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int count = rowCount();
    if (!selectionModel() || count == 0)
        return;
    const QRect area = rect.normalized();
    const int first = std::clamp(rowAt(std::max(area.top(), 0)), 0, count - 1);
    const int last = std::clamp(rowAt(std::max(area.bottom(), 0)), 0, count - 1);
    selectionModel()->select(QItemSelection(rowIndex(first), rowIndex(last)), command);
}

QRegion MeasurementListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect visible = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const QRect top = visualRect(rowIndex(range.top()));
        const QRect bottom = visualRect(rowIndex(range.bottom()));
        region += top.united(bottom).intersected(visible);
    }
    return region;
}

void MeasurementListView::updateGeometries()
{
    const QSize room = viewport()->size();
    const int height = lineHeight();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setSingleStep(height);
    vertical->setPageStep(std::max(height, room.height() - height));
    vertical->setRange(0, std::max(0, int(std::min<qint64>(qint64(rowCount()) * height - room.height(), INT_MAX))));
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setSingleStep(fontMetrics().averageCharWidth());
    horizontal->setPageStep(room.width());
    horizontal->setRange(0, std::max(0, m_lineWidth - room.width()));
    QAbstractItemView::updateGeometries();
}

void MeasurementListView::doItemsLayout()
{
    m_lineHeight = 0;
    updateGeometries();
    QAbstractItemView::doItemsLayout();
}

void MeasurementListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    widenFor(start, end);
    AnnounceRowsInserted(*this, start, end);
    // Only the new lines need painting; following them scrolls the rest by blitting.
    const QRect added = visualRect(rowIndex(start)).united(visualRect(rowIndex(end)));
    if (added.intersects(viewport()->rect()))
        viewport()->update(added);
}

void MeasurementListView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

void MeasurementListView::paintEvent(QPaintEvent *event)
{
    const int count = rowCount();
    if (count == 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Latin-1 text in a fixed-pitch font looks the same unshaped (no kerning,
    // no joining), and drawing it so costs a fraction. Other text is shaped.
    const bool fixedPitch = QFontInfo(option.font).fixedPitch();
    QFont unshaped = option.font;
    unshaped.setStyleStrategy(QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
    const QRect area = event->rect();
    const int first = std::clamp(rowAt(area.top()), 0, count - 1);
    const int last = std::clamp(rowAt(area.bottom()), 0, count - 1);
    const QModelIndex current = currentIndex();
    const bool focus = hasFocus() && current.isValid();
    const bool enabled = isEnabled();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = rowIndex(row);
        QStyleOptionViewItem item = option;
        item.rect = visualRect(index);
        if (fixedPitch && IsLatin1(index.data().toString()))
            item.font = unshaped;
        item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (selectionModel() && selectionModel()->isSelected(index))
            item.state |= QStyle::State_Selected;
        if (focus && index == current)
            item.state |= QStyle::State_HasFocus;
        item.palette.setCurrentColorGroup(!enabled ? QPalette::Disabled
                                                   : (isActiveWindow() ? QPalette::Active : QPalette::Inactive));
        itemDelegateForIndex(index)->paint(&painter, item, index);
    }
}

void MeasurementListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_lineHeight = 0;
        m_lineWidth = 0;
        m_measuredLength = 0;
        widenFor(0, rowCount() - 1);
    }
    QAbstractItemView::changeEvent(event);
}

// ---- Following the newest line -------------------------------------------

void MeasurementListView::followNewest()
{
    if (m_userChose && chosenRow() >= 0)
        return;
    m_userChose = false;
    const QModelIndex last = rowIndex(rowCount() - 1);
    if (!last.isValid())
        return;
    setCurrentIndex(last);
    scrollTo(last);
}

int MeasurementListView::chosenRow() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel() || !selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void MeasurementListView::chooseRow(int row)
{
    const QModelIndex index = rowIndex(row);
    if (!index.isValid())
        return;
    m_userChose = true;
    setCurrentIndex(index);
    scrollTo(index);
}

void MeasurementListView::reset()
{
    QAbstractItemView::reset();
    m_userChose = false;
    AnnounceReset(*this);
}

void MeasurementListView::mousePressEvent(QMouseEvent *event)
{
    // Also a click on the line already followed: from now on it stays chosen.
    if (indexAt(event->position().toPoint()).isValid())
        m_userChose = true;
    QAbstractItemView::mousePressEvent(event);
}

void MeasurementListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_userChose) {
        m_userChose = false;
        followNewest();
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (rowCount() > 0)
            m_userChose = true;
        break;
    default:
        break;
    }
    QAbstractItemView::keyPressEvent(event);
}

// ---- Screen readers -------------------------------------------------------

void MeasurementListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    AnnounceCurrentLine(*this, current);
}

void MeasurementListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    AnnounceSelection(*this, selected, deselected);
}

void MeasurementListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    if (parent == rootIndex())
        AnnounceRowsRemoved(*this, start, end);
}
