// SPDX-License-Identifier: MIT
#include "platform/name_list_model.hpp"

#include "platform/list_rows.hpp"

void NameListModel::setNames(std::vector<std::string> names) {
    reset(std::move(names), -1);
}

void NameListModel::setTree(std::vector<std::string> names, int pathRows) {
    reset(std::move(names), pathRows);
}

void NameListModel::reset(std::vector<std::string> names, int pathRows) {
    beginResetModel();
    names_ = std::move(names);
    pathRows_ = pathRows;
    endResetModel();
}

int NameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return displayName(name(row));
    case ListRowDelegate::DepthRole:
        return pathRows_ < 0 ? QVariant() : QVariant(std::min(row, pathRows_));
    case ListRowDelegate::OpenRole:
        return pathRows_ < 0 ? QVariant() : QVariant(row < pathRows_);
    default:
        return {};
    }
}
