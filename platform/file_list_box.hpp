#pragma once

#include "platform/colors.hpp"

#include <QListWidget>
#include <filesystem>
#include <string>
#include <vector>

namespace core {
class Disc;
}
class ListRowDelegate;

// The plain, non-hidden files of one folder that match a mask, by name without regard to case,
// with at most one selected. Entries are read on first use and on each change of folder.
class TFileListBox : public QListWidget {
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load(std::filesystem::path folder);
    void ensureLoaded();

    core::Disc& disc_;
    ListRowDelegate* rows_;
    std::filesystem::path folder_;
    std::string mask_ = "*.*";
    std::vector<std::string> names_;
    bool loaded_ = false;
};
