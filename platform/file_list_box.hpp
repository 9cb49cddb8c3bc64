// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colors.hpp"
#include "platform/events.hpp"
#include "platform/list_view.hpp"

#include <filesystem>
#include <string>

namespace core {
class Disc;
}
class ListRowDelegate;
class NameListModel;

// The plain, non-hidden files of one folder that match a mask, by name without regard to case,
// with at most one selected. Entries are read on first use and on each change of folder; the
// view gets its rows only when first shown, so a list that is never shown builds none.
class TFileListBox : public ListView {
    Q_OBJECT
public:
    TFileListBox(QWidget* parent, core::Disc& disc);

    // Enters the folder (root-relative with a leading '\', else a full path), lists it and
    // clears the selection; the program's current directory moves there. A folder that cannot
    // be entered throws, and the list keeps its previous folder and entries.
    void SetDirectory(const std::string& directory);
    const std::filesystem::path& Directory() const { return folder_; }

    void SetMask(const std::string& mask);
    void SetItemHeight(int height);
    void SetColor(const TColor& color);

    // The entries as the disc holds them (raw bytes). Reading them may throw on first use.
    int Count();
    const std::string& Item(int index);
    bool Selected(int index);
    void SetItemIndex(int index);

    // A double click on an entry, or Enter on the selected one.
    TNotifyEvent OnDblClick;

signals:
    // The list shows the files of Directory(), anew.
    void DirectoryShown();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load(std::filesystem::path folder);
    void ensureLoaded();
    bool hasRows() const;

    core::Disc& disc_;
    ListRowDelegate* rows_;
    NameListModel* names_;
    std::filesystem::path folder_;
    std::string mask_ = "*.*";
    bool loaded_ = false;
    int pendingIndex_ = -1; // the selection while the view has no rows
};
