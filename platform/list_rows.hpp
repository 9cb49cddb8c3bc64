// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <string_view>

// A raw file name as a list shows it: UTF-8, else in the character set of the viewer's locale
// (`charset`, as iconv names it) when it is valid there, else UTF-8 with each bad byte as U+FFFD.
// Control characters (a newline in a name) become visible escapes, so every row stays one line.
QString displayName(std::string_view raw, const std::string& charset);
// The same in the character set of the viewer's locale.
QString displayName(std::string_view raw);

// A folder row: on the path down to the list's folder, the open folder (the one whose files are
// listed), or a subfolder.
enum class FolderRow { Above, Open, Below };

// Rows of one fixed height; a folder row is indented by its depth and carries a folder mark, and
// the open folder reads bold. The focused row has a frame of its own, apart from the selection.
// A name cut short shows whole in a tooltip.
class ListRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int DepthRole = Qt::UserRole + 1;  // int, folders only
    static constexpr int FolderRole = Qt::UserRole + 2; // FolderRow as int, folders only

    ListRowDelegate(QObject* parent, int rowHeight);
    void setRowHeight(int height) { rowHeight_ = height; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    int rowHeight_;
};

// The view settings both list boxes share: one selection, fixed rows, no icons.
void setUpListView(QListView* list, ListRowDelegate* rows);
