#include "platform/file_list_box.hpp"

#include "core/disc.hpp"
#include "core/folder_listing.hpp"
#include "platform/events.hpp"
#include "platform/list_rows.hpp"

#include <stdexcept>

TFileListBox::TFileListBox(QWidget* parent, core::Disc& disc)
    : QListWidget(parent), disc_(disc), rows_(new ListRowDelegate(this, 13)),
      folder_(disc.currentDirectory()) {
    setUpListWidget(this, rows_);
}

void TFileListBox::load(std::filesystem::path folder) {
    auto names = core::listFiles(folder, mask_); // throws before anything changes
    names_ = std::move(names);
    folder_ = std::move(folder);
    loaded_ = true;
    clear();
    for (const std::string& name : names_)
        addItem(displayName(name));
    setCurrentRow(-1);
}

void TFileListBox::ensureLoaded() {
    if (!loaded_)
        load(folder_);
}

void TFileListBox::SetDirectory(const std::string& directory) {
    load(disc_.locate(directory));
    disc_.setCurrentDirectory(folder_);
}

void TFileListBox::SetMask(const std::string& mask) {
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

int TFileListBox::Count() {
    ensureLoaded();
    return static_cast<int>(names_.size());
}

const std::string& TFileListBox::Item(int index) {
    ensureLoaded();
    if (index < 0 || index >= static_cast<int>(names_.size()))
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) +
                                "): the list has " + std::to_string(names_.size()) + " entries");
    return names_[static_cast<std::size_t>(index)];
}

bool TFileListBox::Selected(int index) {
    ensureLoaded();
    const QListWidgetItem* row = item(index);
    return row && row->isSelected();
}

void TFileListBox::SetItemIndex(int index) {
    ensureLoaded();
    setCurrentRow(index);
}

void TFileListBox::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    dispatchEvent(this, [this] { ensureLoaded(); });
}
