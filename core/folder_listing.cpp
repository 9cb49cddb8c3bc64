// SPDX-License-Identifier: MIT
#include "core/folder_listing.hpp"

#include "core/disc.hpp"
#include "core/disc_layout.hpp"
#include "core/file_mask.hpp"
#include "core/io_error.hpp"
#include "core/name_order.hpp"
#include "core/posix_handles.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace core {

namespace {

enum class Kind { File, Folder, Other };

// `kind` is what a link leads to; `link` says whether the entry itself is a link.
struct EntryKind {
    Kind kind;
    bool link;
};

EntryKind kindOf(DIR* dir, const dirent& entry) {
    // Regular and folder types are trusted as given. Devices, FIFOs and sockets become Other
    // without a stat, and only links and unknown types fall through.
    switch (entry.d_type) {
    case DT_REG:
        return {Kind::File, false};
    case DT_DIR:
        return {Kind::Folder, false};
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return {Kind::Other, false};
    }
    struct stat st {};
    bool link = entry.d_type == DT_LNK;
    if (!link) { // a file system that gives no types: ask, without following a link
        // fstatat works relative to the open folder, so no path is joined.
        if (fstatat(dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return {Kind::Other, false};
        link = S_ISLNK(st.st_mode);
    }
    // A link is classified by its target, following it this time.
    if (link && fstatat(dirfd(dir), entry.d_name, &st, 0) != 0)
        return {Kind::Other, true}; // a dangling link lists as nothing
    if (S_ISREG(st.st_mode))
        return {Kind::File, link};
    if (S_ISDIR(st.st_mode))
        return {Kind::Folder, link};
    return {Kind::Other, link};
}

template <typename Keep>
std::vector<std::string> listFolder(const std::filesystem::path& folder, const Disc& disc,
                                    Keep keep) {
    const DirectoryStream dir = openDirectory(folder.c_str());
    if (!dir)
        throwIoError("Cannot open folder", folder, errno);
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on error; clearing errno first is the only way
        // to tell them apart.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry)
            break;
        if (layout::isHidden(entry->d_name))
            continue;
        const EntryKind kind = kindOf(dir.get(), *entry);
        const std::string_view name(entry->d_name);
        // Only a link can lead off the disc from a folder on it; its target decides.
        if (keep(kind.kind, name) && (!kind.link || disc.contains(folder / name)))
            names.emplace_back(name);
    }
    if (errno != 0)
        throwIoError("Cannot read folder", folder, errno);
    // Sorting ignores case, so the order does not depend on how the folder stores its entries.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lessNoCase(a, b); });
    return names;
}

} // namespace

std::vector<std::string> listFiles(const std::filesystem::path& folder, std::string_view mask,
                                   const Disc& disc) {
    return listFolder(folder, disc, [mask](Kind kind, std::string_view name) {
        // A link to a regular file counts as a file; folders and other entries never match.
        return kind == Kind::File && matchesMask(name, mask);
    });
}

std::vector<std::string> listSubfolders(const std::filesystem::path& folder, const Disc& disc) {
    return listFolder(folder, disc,
                      [](Kind kind, std::string_view) { return kind == Kind::Folder; });
}

} // namespace core
