// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>
#include <QPersistentModelIndex>

// What both list boxes share: a list that tells assistive technology only what is true. A row is
// current, and so focused to a screen reader, only while the list itself has the focus; the row
// the user moves to or selects, with a key or the mouse, is announced as the focused one; the
// list alone is announced when the focus enters it. An empty list with the focus shows a focus
// frame of its own.
class ListView : public QListView {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent);

    // Selects `row` and makes it the row the keys start from. While the list has no focus it
    // waits to become current until the focus comes in.
    void chooseRow(const QModelIndex& row);
    // The row the keys act on: the current one, else the one waiting for the focus.
    QModelIndex keyRow() const;
    // Announces `row` as focused, when the list has the focus and it is not the row announced last.
    void announceRow(const QModelIndex& row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPersistentModelIndex waiting_;
    int announced_ = -1;
    bool entering_ = false;
};
