// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace core {

// What a path component must be to match: a folder component matches folders only.
enum class Entry { Folder, File };

// The disc the program runs from: its root is the folder that was current at start-up.
// The program keeps its own current directory here instead of moving the process's, so the
// programs it starts get it as their working directory and nothing else depends on chdir.
class Disc {
public:
    explicit Disc(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& currentDirectory() const { return current_; }
    void setCurrentDirectory(std::filesystem::path folder);

    // A root-relative path such as "\mpeg\li": each component is matched exactly first, then
    // without regard to case, against folders only but for the last, which must be `last`.
    // A component with no match is kept as written, so the failure that follows names the path
    // that was looked for. A match is remembered and checked with one stat on the next use.
    std::filesystem::path resolve(std::string_view rootRelative, Entry last) const;

    // A folder as a list box takes it: root-relative when it starts with '\', absolute when it
    // starts with '/', otherwise relative to the current directory.
    std::filesystem::path locate(std::string_view path) const;

    // Whether `path` (absolute) exists and its real location, after links, is the root or lies
    // under it. A link that leads off the disc is not on it, whatever its name says.
    bool contains(const std::filesystem::path& path) const;
    // Throws IoError ("<action> "path": ...") unless `path` is on the disc as contains() says.
    void requireOnDisc(std::string_view action, const std::filesystem::path& path) const;
    // The same for the file or folder open as `fd`, by where the system says it lies, so a link
    // swapped after the file was opened leads nowhere; `shownAs` names it in the failure.
    void requireOnDisc(std::string_view action, const std::filesystem::path& shownAs, int fd) const;
    // Whether a real path (no links, no "..") is the disc's real root or lies under it.
    bool holdsRealPath(std::string_view realPath) const;

private:
    std::filesystem::path root_;
    std::string realRoot_;
    std::filesystem::path current_;
    // "folder\0component\0kind" -> the name that matched it last.
    mutable std::unordered_map<std::string, std::string> matches_;
};

} // namespace core
