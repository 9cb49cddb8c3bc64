// SPDX-License-Identifier: MIT
#include "platform/directory_list_box.hpp"

#include "core/disc.hpp"
#include "core/folder_listing.hpp"
#include "platform/file_list_box.hpp"
#include "platform/list_rows.hpp"
#include "platform/name_list_model.hpp"

#include <QKeyEvent>
#include <QShowEvent>

TDirectoryListBox::TDirectoryListBox(QWidget* parent, core::Disc& disc)
    : ListView(parent), disc_(disc), rows_(new ListRowDelegate(this, 16)),
      names_(new NameListModel(this)), folder_(disc.currentDirectory()) {
    setUpListView(this, rows_);
    setModel(names_);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& row) { dispatchEvent(this, [this, row] { open(row); }); });
    if (!disc_.contains(folder_))
        folder_ = disc_.root();
}

// Rows are read when the list is first shown, not at start-up: it starts hidden.
void TDirectoryListBox::showEvent(QShowEvent* event) {
    ListView::showEvent(event);
    if (!filled_)
        dispatchEvent(this, [this] { fill(core::listSubfolders(folder_, disc_)); });
    else if (scrollPending_)
        showOpenFolder();
}

void TDirectoryListBox::SetDirectory(const std::filesystem::path& folder) {
    disc_.requireOnDisc("Cannot open folder", folder);
    auto subfolders = core::listSubfolders(folder, disc_);
    const bool changed = folder != folder_;
    folder_ = folder;
    disc_.setCurrentDirectory(folder_);
    fill(std::move(subfolders));
    if (changed && OnChange)
        OnChange(this);
}

void TDirectoryListBox::SetItemHeight(int height) {
    rows_->setRowHeight(height);
    doItemsLayout();
}

void TDirectoryListBox::SetShownFiles(TFileListBox* files) {
    files_ = files;
    connect(files_, &TFileListBox::DirectoryShown, this, &TDirectoryListBox::markOpenFolder);
    markOpenFolder();
}

void TDirectoryListBox::markOpenFolder() {
    if (!files_)
        return;
    // Compared as written: both lists build their paths from the disc's root.
    const auto shown = (files_->Directory() / "").lexically_normal();
    int open = -1;
    for (int row = 0; row < names_->size() && open < 0; ++row)
        if ((pathOf(row) / "").lexically_normal() == shown)
            open = row;
    names_->setOpenRow(open);
}

void TDirectoryListBox::fill(std::vector<std::string> subfolders) {
    filled_ = true;
    const std::filesystem::path below = folder_.lexically_relative(disc_.root());
    std::vector<std::string> names;
    names.reserve(subfolders.size() + 8);
    const std::string rootName = disc_.root().filename().native();
    names.push_back(rootName.empty() ? disc_.root().native() : rootName);
    for (const auto& component : below)
        if (component != ".")
            names.push_back(component.native());
    pathRows_ = static_cast<int>(names.size());
    names.insert(names.end(), std::make_move_iterator(subfolders.begin()),
                 std::make_move_iterator(subfolders.end()));
    names_->setTree(std::move(names), pathRows_);

    markOpenFolder();
    leaf_ = subfolders.empty();
    chooseRow(names_->index(pathRows_ - 1));
    showOpenFolder();
}

// The open folder on the upper row above its first subfolder, or, when it has none, on the
// lower row below its parent: either way the rows in sight say where the user is. The list
// scrolls by whole rows and fits one whole row and part of the next, so the row that goes on
// top is the one scrolled to. A hidden list has no size to scroll in yet: it scrolls when shown.
void TDirectoryListBox::showOpenFolder() {
    scrollPending_ = !isVisible();
    if (scrollPending_)
        return;
    const int top = leaf_ && pathRows_ > 1 ? pathRows_ - 2 : pathRows_ - 1;
    scrollTo(names_->index(top), PositionAtTop);
}

// Row `row` as a full path: a row on the open path, or a subfolder of the open folder.
std::filesystem::path TDirectoryListBox::pathOf(int row) const {
    if (row >= pathRows_)
        return folder_ / names_->name(row);
    std::filesystem::path path = disc_.root();
    for (int i = 1; i <= row; ++i)
        path /= names_->name(i);
    return path;
}

void TDirectoryListBox::open(const QModelIndex& row) {
    if (!row.isValid())
        return;
    SetDirectory(pathOf(row.row()));
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        dispatchEvent(this, [this] { open(keyRow()); });
        return;
    }
    ListView::keyPressEvent(event);
}
