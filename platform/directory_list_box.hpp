// SPDX-License-Identifier: MIT
#pragma once

#include "platform/events.hpp"
#include "platform/list_view.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace core {
class Disc;
}
class ListRowDelegate;
class NameListModel;
class TFileListBox;

// The disc's folders as a tree cut down to one path: the disc root, each folder down to the
// current one, then the current folder's subfolders by name. A folder opens on double click or
// Enter, which moves the program's current directory there and raises OnChange. Its top is the
// disc root and it lists no folder whose real location lies off the disc: it never leaves it.
class TDirectoryListBox : public ListView {
    Q_OBJECT
public:
    TDirectoryListBox(QWidget* parent, core::Disc& disc);

    const std::filesystem::path& Directory() const { return folder_; }
    // Throws naming the folder when it cannot be read or lies outside the disc; then nothing
    // changes.
    void SetDirectory(const std::filesystem::path& folder);
    void SetItemHeight(int height);
    // The list that shows a folder's files. Only the folder it shows is marked open here, so
    // while the two lists disagree no row claims to be open; without it, the list's own folder.
    void SetShownFiles(TFileListBox* files);

    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fill(std::vector<std::string> subfolders);
    void open(const QModelIndex& row);
    void showOpenFolder();
    void markOpenFolder();
    std::filesystem::path pathOf(int row) const;

    core::Disc& disc_;
    ListRowDelegate* rows_;
    NameListModel* names_;
    TFileListBox* files_ = nullptr;
    std::filesystem::path folder_;
    int pathRows_ = 0;
    bool leaf_ = false; // the open folder has no subfolders
    bool filled_ = false;
    bool scrollPending_ = false; // filled while hidden
};
