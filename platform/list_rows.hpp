// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <string_view>

// A raw file name as a list shows it: bytes that are not UTF-8 become U+FFFD and control
// characters (a newline in a name) become visible escapes, so every row stays one line.
QString displayName(std::string_view raw);

// Rows of one fixed height; a folder row is indented by its depth and carries a folder mark.
class ListRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int DepthRole = Qt::UserRole + 1; // int, folders only
    static constexpr int OpenRole = Qt::UserRole + 2;  // bool: on the open path

    ListRowDelegate(QObject* parent, int rowHeight);
    void setRowHeight(int height) { rowHeight_ = height; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int rowHeight_;
};

// The view settings both list boxes share: one selection, fixed rows, no icons.
void setUpListView(QListView* list, ListRowDelegate* rows);
