// SPDX-License-Identifier: MIT
#include "platform/list_view.hpp"

#include "platform/focus_frame.hpp"

#include <QAccessible>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QPainter>

ListView::ListView(QWidget* parent) : QListView(parent) {}

void ListView::chooseRow(const QModelIndex& row) {
    announced_ = -1;
    if (hasFocus()) {
        setCurrentIndex(row);
        return;
    }
    waiting_ = row;
    if (!selectionModel())
        return;
    selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    if (row.isValid())
        selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
}

QModelIndex ListView::keyRow() const {
    return currentIndex().isValid() ? currentIndex() : QModelIndex(waiting_);
}

void ListView::announceRow(const QModelIndex& row) {
    if (!hasFocus() || !row.isValid() || row.row() == announced_ || entering_)
        return;
    announced_ = row.row();
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(row.row());
    QAccessible::updateAccessibility(&event);
}

// Qt's own list announces every new current row as focused, even in a list without the focus
// (a list filled while hidden named its first row as the focus while the focus was elsewhere).
void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    announceRow(current);
}

// The first Down in a list with nothing selected selects the row that was already current:
// only the selection changes, and that row must be announced too.
void ListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    const QModelIndex current = currentIndex();
    if (current.isValid() && selected.contains(current))
        announceRow(current);
}

// The row waiting comes back without scrolling: a click that gives the focus must land on the
// row under the pointer.
void ListView::focusInEvent(QFocusEvent* event) {
    entering_ = true;
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    if (selectionModel() && waiting_.isValid())
        selectionModel()->setCurrentIndex(waiting_, QItemSelectionModel::NoUpdate);
    waiting_ = QPersistentModelIndex();
    QListView::focusInEvent(event);
    setAutoScroll(scrolls);
    entering_ = false;
    announced_ = -1;
}

void ListView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    waiting_ = currentIndex();
    announced_ = -1;
    if (selectionModel())
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
}

void ListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (hasFocus() && (!model() || model()->rowCount(rootIndex()) == 0)) {
        QPainter painter(viewport());
        drawFocusFrame(painter, viewport()->rect(), palette().color(QPalette::Text));
    }
}
