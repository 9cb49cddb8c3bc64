#include "platform/directory_list_box.hpp"

#include "core/disc.hpp"
#include "core/folder_listing.hpp"
#include "core/io_error.hpp"
#include "platform/list_rows.hpp"

#include <QKeyEvent>
#include <QShowEvent>

namespace {
constexpr int PathRole = Qt::UserRole;

QString rowText(const std::filesystem::path& folder) {
    const std::string name = folder.filename().native();
    return name.empty() ? QString::fromStdString(folder.native()) : displayName(name);
}
} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent, core::Disc& disc)
    : QListWidget(parent), disc_(disc), rows_(new ListRowDelegate(this, 16)),
      folder_(disc.currentDirectory()) {
    setUpListWidget(this, rows_);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* row) { dispatchEvent(this, [this, row] { open(row); }); });
    if (!disc_.contains(folder_))
        folder_ = disc_.root();
}

// Rows are read when the list is first shown, not at start-up: it starts hidden, and measuring
// rows is most of what building it costs.
void TDirectoryListBox::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    if (!filled_)
        dispatchEvent(this, [this] { fill(core::listSubfolders(folder_)); });
}

void TDirectoryListBox::SetDirectory(const std::filesystem::path& folder) {
    if (!disc_.contains(folder))
        throw core::IoError("Cannot open folder", folder, "it is not on the disc");
    const auto subfolders = core::listSubfolders(folder);
    const bool changed = folder != folder_;
    folder_ = folder;
    disc_.setCurrentDirectory(folder_);
    fill(subfolders);
    if (changed && OnChange)
        OnChange(this);
}

void TDirectoryListBox::SetItemHeight(int height) {
    rows_->setRowHeight(height);
    doItemsLayout();
}

void TDirectoryListBox::fill(const std::vector<std::string>& subfolders) {
    filled_ = true;
    clear();
    auto addRow = [this](const std::filesystem::path& path, int depth, bool onPath) {
        auto* row = new QListWidgetItem(rowText(path), this);
        row->setData(PathRole, QByteArray::fromStdString(path.native()));
        row->setData(ListRowDelegate::DepthRole, depth);
        row->setData(ListRowDelegate::OpenRole, onPath);
        return row;
    };
    int depth = 0;
    std::filesystem::path path = disc_.root();
    QListWidgetItem* current = addRow(path, depth, true);
    for (const auto& component : folder_.lexically_relative(disc_.root())) {
        if (component == ".")
            continue;
        path /= component;
        current = addRow(path, ++depth, true);
    }
    for (const std::string& name : subfolders)
        addRow(folder_ / name, depth + 1, false);
    setCurrentItem(current);
    // The open folder with what lies below it, or, for a folder without subfolders, with its
    // parent: either way the two visible rows say where the user is.
    scrollToItem(current, subfolders.empty() ? QAbstractItemView::PositionAtBottom
                                             : QAbstractItemView::PositionAtTop);
}

void TDirectoryListBox::open(const QListWidgetItem* row) {
    if (!row)
        return;
    const QByteArray path = row->data(PathRole).toByteArray();
    SetDirectory(std::filesystem::path(path.toStdString()));
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        dispatchEvent(this, [this] { open(currentItem()); });
        return;
    }
    QListWidget::keyPressEvent(event);
}
