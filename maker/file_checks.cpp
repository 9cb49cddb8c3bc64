// SPDX-License-Identifier: MIT
#include "maker/file_checks.hpp"

#include "core/disc_layout.hpp"
#include "core/io_error.hpp"
#include "core/name_order.hpp"
#include "core/posix_handles.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace maker {

// stat follows links; when it finds nothing but lstat finds the name itself, the name is a link
// that points nowhere.
std::optional<std::string> fileProblem(const fs::path& file) {
    struct stat s {};
    if (::stat(file.c_str(), &s) != 0) {
        struct stat link {};
        if (errno == ENOENT && ::lstat(file.c_str(), &link) == 0)
            return "cannot be read: it is a link to nothing";
        return "cannot be read: " + core::errnoText(errno);
    }
    if (S_ISDIR(s.st_mode))
        return "cannot be read: it is a folder, not a file";
    if (!S_ISREG(s.st_mode))
        return "cannot be read: it is not a regular file";
    // access checks against the process's real user and group, separately from the mode seen by
    // stat.
    if (::access(file.c_str(), R_OK) != 0)
        return "cannot be read: " + core::errnoText(errno);
    return std::nullopt;
}

// A folder needs both read and search (execute) rights for its entries to be listed and opened.
std::optional<std::string> folderProblem(const fs::path& folder) {
    struct stat s {};
    if (::stat(folder.c_str(), &s) != 0)
        return "cannot be read: " + core::errnoText(errno);
    if (!S_ISDIR(s.st_mode))
        return "is not a folder";
    if (::access(folder.c_str(), R_OK | X_OK) != 0)
        return "cannot be read: " + core::errnoText(errno);
    return std::nullopt;
}

// Compares whole path parts, not characters: /a/bc is not within /a/b, and a path shorter than
// `folder` is never within it.
bool within(const fs::path& path, const fs::path& folder) {
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// An ISO 9660 image starts its volume descriptors at sector 16 of 2048 bytes (offset 32768), each
// with its type byte first and "CD001" right after; O_NONBLOCK keeps opening a FIFO from hanging.
bool isDiscImage(const fs::path& file) {
    const core::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    char magic[5];
    return fd && ::pread(fd.get(), magic, sizeof magic, 32769) == sizeof magic &&
           std::string_view(magic, 5) == "CD001";
}

// Takes what a single read returns and shrinks the string to that count.
std::string readHead(const fs::path& file, std::size_t bytes) {
    const core::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        core::throwIoError("Cannot read", file, errno);
    std::string head(bytes, '\0');
    const ssize_t got = ::read(fd.get(), head.data(), bytes);
    if (got < 0)
        core::throwIoError("Cannot read", file, errno);
    head.resize(static_cast<std::size_t>(got));
    return head;
}

// Hidden names, as core::layout::isHidden judges them, are left out; the rest are sorted
// case-blind as the disc orders them.
std::vector<std::string> entriesInOrder(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().native();
        if (!core::layout::isHidden(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return core::lessNoCase(a, b); });
    return names;
}

namespace {

// A folder reached twice through links is a loop; its (device, inode) says so.
void collect(const fs::path& root, const fs::path& relative,
             std::set<std::pair<dev_t, ino_t>>& seen, std::vector<fs::path>& files) {
    // `seen` holds only the folders on the current path: each is removed again on leaving, so a
    // folder reached through two separate links is walked twice, but one that leads back into an
    // ancestor throws.
    const fs::path folder = root / relative;
    struct stat s {};
    if (::stat(folder.c_str(), &s) != 0)
        core::throwIoError("Cannot open folder", folder, errno);
    if (!seen.insert({s.st_dev, s.st_ino}).second)
        throw core::IoError("Cannot open folder", folder, "it leads back into itself");
    for (const std::string& name : entriesInOrder(folder)) {
        const fs::path path = relative / name;
        // is_directory follows links, so a link to a folder is walked into as a folder.
        if (fs::is_directory(root / path))
            collect(root, path, seen, files);
        else
            files.push_back(path);
    }
    seen.erase({s.st_dev, s.st_ino});
}

} // namespace

std::vector<fs::path> filesBelow(const fs::path& folder) {
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<fs::path> files;
    collect(folder, {}, seen, files);
    // The sort orders the files by their whole relative paths; stable so that names that compare
    // equal keep the order collect found them in.
    std::stable_sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return core::lessNoCase(a.native(), b.native());
    });
    return files;
}

} // namespace maker
