#include "core/folder_listing.hpp"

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

Kind kindOf(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG:
        return Kind::File;
    case DT_DIR:
        return Kind::Folder;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return Kind::Other;
    }
    struct stat st {};
    if (fstatat(dirfd(dir), entry.d_name, &st, 0) != 0)
        return Kind::Other; // a dangling link lists as nothing
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

template <typename Keep>
std::vector<std::string> listFolder(const std::filesystem::path& folder, Keep keep) {
    const DirectoryStream dir = openDirectory(folder.c_str());
    if (!dir)
        throwIoError("Cannot open folder", folder, errno);
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry)
            break;
        if (entry->d_name[0] == '.')
            continue;
        if (keep(kindOf(dir.get(), *entry), std::string_view(entry->d_name)))
            names.emplace_back(entry->d_name);
    }
    if (errno != 0)
        throwIoError("Cannot read folder", folder, errno);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lessNoCase(a, b); });
    return names;
}

} // namespace

std::vector<std::string> listFiles(const std::filesystem::path& folder, std::string_view mask) {
    return listFolder(folder, [mask](Kind kind, std::string_view name) {
        return kind == Kind::File && matchesMask(name, mask);
    });
}

std::vector<std::string> listSubfolders(const std::filesystem::path& folder) {
    return listFolder(folder, [](Kind kind, std::string_view) { return kind == Kind::Folder; });
}

} // namespace core
