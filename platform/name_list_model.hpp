// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

enum class FolderRow;

// A list's rows over the raw names they show. A row's text is made only when a view asks for
// it, so a folder of 100,000 names costs a view no more than the rows it paints.
class NameListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // One row per name.
    void setNames(std::vector<std::string> names);
    // A tree cut down to one path: the first `pathRows` names are the open path, each one
    // level deeper than the one before, and the rest lie one level below the last of them. The
    // last of the path is the open folder until setOpenRow says otherwise.
    void setTree(std::vector<std::string> names, int pathRows);
    // The row of the open folder, whose files are listed; -1 for none of these rows.
    void setOpenRow(int row);

    int size() const { return static_cast<int>(names_.size()); }
    const std::string& name(int row) const { return names_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void reset(std::vector<std::string> names, int pathRows);
    FolderRow folderRow(int row) const; // a flat list's rows are all Below

    std::vector<std::string> names_;
    int pathRows_ = -1; // -1: flat rows
    int openRow_ = -1;
};
