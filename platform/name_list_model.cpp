// SPDX-License-Identifier: MIT
#include "platform/name_list_model.hpp"

#include "platform/list_rows.hpp"

#include <utility>

void NameListModel::setNames(std::vector<std::string> names) {
    // With pathRows at -1, openRow_ becomes -2 and matches no row, and no row is below -1, so
    // folderRow gives Below for every row.
    reset(std::move(names), -1);
}

void NameListModel::setTree(std::vector<std::string> names, int pathRows) {
    reset(std::move(names), pathRows);
}

void NameListModel::reset(std::vector<std::string> names, int pathRows) {
    beginResetModel();
    names_ = std::move(names);
    pathRows_ = pathRows;
    // The last path row starts as the open one. With pathRows 3, rows 0 and 1 are Above, row 2 is
    // Open and the rest are Below.
    openRow_ = pathRows - 1;
    endResetModel();
}

void NameListModel::setOpenRow(int row) {
    const int was = std::exchange(openRow_, row);
    // Both the old and the new open row repaint. Values outside the rows, such as -1, are skipped.
    for (const int changed : {was, row})
        if (changed >= 0 && changed < size())
            emit dataChanged(index(changed), index(changed));
}

int NameListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: any valid parent has no rows beneath it.
    return parent.isValid() ? 0 : size();
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: // the delegate shows it only for a name cut short
        return displayName(name(row));
    case Qt::AccessibleDescriptionRole:
        return folderRow(row) == FolderRow::Open ? tr("Open folder") : QVariant();
    case ListRowDelegate::DepthRole:
        // With pathRows 3, rows 0 to 2 get depths 0 to 2, and every later row gets depth 3, one
        // level below the last path row.
        return pathRows_ < 0 ? QVariant() : QVariant(std::min(row, pathRows_));
    case ListRowDelegate::FolderRole:
        return pathRows_ < 0 ? QVariant() : QVariant(static_cast<int>(folderRow(row)));
    default:
        return {};
    }
}

FolderRow NameListModel::folderRow(int row) const {
    if (row == openRow_)
        return FolderRow::Open;
    // After setOpenRow moves the open folder to an earlier path row, the last path row reads Above
    // like the others before pathRows_.
    return row < pathRows_ ? FolderRow::Above : FolderRow::Below;
}
