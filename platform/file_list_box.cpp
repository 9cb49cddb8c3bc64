// SPDX-License-Identifier: MIT
#include "platform/file_list_box.hpp"

#include "core/disc.hpp"
#include "core/folder_listing.hpp"
#include "core/io_error.hpp"
#include "platform/events.hpp"
#include "platform/list_rows.hpp"
#include "platform/name_list_model.hpp"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <stdexcept>

// No model is set here: the view gets names_ only in showEvent, so it has no rows until first
// shown.
TFileListBox::TFileListBox(QWidget* parent, core::Disc& disc)
    : ListView(parent), disc_(disc), rows_(new ListRowDelegate(this, 13)),
      names_(new NameListModel(this)), folder_(disc.currentDirectory()) {
    setUpListView(this, rows_);
    // Runs through dispatchEvent so that a handler that throws reaches the error box.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (OnDblClick)
            dispatchEvent(this, [this] { OnDblClick(this); });
    });
}

// With nothing selected, the first Down or Up selects the first row (the view's own move would
// skip it); Enter raises OnDblClick for the selected entry.
void TFileListBox::keyPressEvent(QKeyEvent* event) {
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    // Checking for rows and a non-empty list keeps an empty folder from choosing row 0.
    if (arrow && hasRows() && names_->size() > 0 && !selectionModel()->hasSelection()) {
        chooseRow(names_->index(0));
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasRows() &&
        selectionModel()->hasSelection()) {
        if (OnDblClick)
            dispatchEvent(this, [this] { OnDblClick(this); });
        return;
    }
    ListView::keyPressEvent(event);
}

// Until the first show the view has no model, and the selection lives in pendingIndex_.
bool TFileListBox::hasRows() const {
    return model() == names_;
}

void TFileListBox::load(std::filesystem::path folder) {
    disc_.requireOnDisc("Cannot open folder", folder);
    auto names = core::listFiles(folder, mask_, disc_); // throws before anything changes
    names_->setNames(std::move(names));                 // the view drops its selection
    folder_ = std::move(folder);
    loaded_ = true;
    // A pending selection pointed into the old entries, so it is dropped.
    pendingIndex_ = -1;
    // Emitted on every successful load, even when the same folder is read again.
    emit DirectoryShown();
}

void TFileListBox::ensureLoaded() {
    if (!loaded_)
        load(folder_);
}

void TFileListBox::SetDirectory(const std::string& directory) {
    load(disc_.locate(directory));
    // The current directory moves only after load succeeds, so a folder that cannot be entered
    // leaves it where it was.
    disc_.setCurrentDirectory(folder_);
}

void TFileListBox::SetMask(const std::string& mask) {
    // Stored even before the first load, which then applies it.
    mask_ = mask;
    if (loaded_)
        load(folder_);
}

void TFileListBox::SetItemHeight(int height) {
    rows_->setRowHeight(height);
    doItemsLayout();
}

void TFileListBox::SetColor(const TColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

// Count, Item, Selected and SetItemIndex all call ensureLoaded first, so any of them can be the
// first read and throw.
int TFileListBox::Count() {
    ensureLoaded();
    return names_->size();
}

const std::string& TFileListBox::Item(int index) {
    ensureLoaded();
    // For example, with 3 entries Item(3) throws "List index out of bounds (3): the list has 3
    // entries".
    if (index < 0 || index >= names_->size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) +
                                "): the list has " + std::to_string(names_->size()) + " entries");
    return names_->name(index);
}

bool TFileListBox::Selected(int index) {
    ensureLoaded();
    // The index >= 0 test keeps Selected(-1) false even though -1 marks no pending selection.
    if (!hasRows())
        return index >= 0 && index == pendingIndex_;
    return selectionModel()->isRowSelected(index, {});
}

void TFileListBox::SetItemIndex(int index) {
    ensureLoaded();
    const bool valid = index >= 0 && index < names_->size();
    if (!hasRows()) {
        // An out-of-range index, such as 5 on 3 entries, clears the pending selection.
        pendingIndex_ = valid ? index : -1;
        return;
    }
    chooseRow(valid ? names_->index(index) : QModelIndex());
}

void TFileListBox::showEvent(QShowEvent* event) {
    ListView::showEvent(event);
    // Dispatched because ensureLoaded may read the folder here and throw.
    dispatchEvent(this, [this] {
        ensureLoaded();
        // On later shows the model is already set, so nothing is re-applied.
        if (hasRows())
            return;
        setModel(names_);
        if (pendingIndex_ >= 0)
            chooseRow(names_->index(pendingIndex_));
        pendingIndex_ = -1;
    });
}
