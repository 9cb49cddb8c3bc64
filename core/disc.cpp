// SPDX-License-Identifier: MIT
#include "core/disc.hpp"

#include "core/io_error.hpp"
#include "core/name_order.hpp"
#include "core/posix_handles.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace core {

namespace {

// lexically_normal folds "." and ".." by text alone, so "/a/./b/../c/" becomes "/a/c/", whose
// filename is empty; dropping that separator gives "/a/c". The root "/" has no relative path and
// stays "/".
std::filesystem::path normalised(std::filesystem::path path) {
    path = path.lexically_normal();
    if (path.has_relative_path() && !path.has_filename())
        path = path.parent_path(); // no trailing separator
    return path;
}

// stat follows links, so a link to a folder counts as a folder. File means anything that is not a
// folder. A missing path or a dangling link fails stat and matches neither kind.
bool isA(Entry kind, const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) == (kind == Entry::Folder);
}

// The entry of `folder` of the given kind equal to `name` without regard to case; the first in
// name order if the folder holds several, so the choice never depends on the folder's order.
std::optional<std::string> findNoCase(const std::filesystem::path& folder, std::string_view name,
                                      Entry kind) {
    // A folder that cannot be opened, or does not exist, yields nothing, and the caller keeps the
    // component as written.
    const DirectoryStream dir = openDirectory(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view candidate(entry->d_name);
        // The cheap name tests run first, so stat is called only for a candidate that would
        // replace the current best.
        if (equalNoCase(candidate, name) && (!best || lessNoCase(candidate, *best)) &&
            isA(kind, folder / candidate))
            best = std::string(candidate);
    }
    return best;
}

// The real location of `path`, or nothing (errno says why) when it cannot be resolved.
std::optional<std::string> realPath(const std::filesystem::path& path) {
    // realpath with a null buffer allocates the result with malloc; the unique_ptr hands it back
    // to free on every path out.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real)
        return std::nullopt;
    return std::string(real.get());
}

} // namespace

// The root is made absolute against the process's working directory at construction. When realpath
// fails, realRoot_ keeps the root's own text, so holdsRealPath always has something to compare
// against.
Disc::Disc(std::filesystem::path root)
    : root_(normalised(std::filesystem::absolute(root))),
      realRoot_(realPath(root_).value_or(root_.native())), current_(root_) {}

void Disc::setCurrentDirectory(std::filesystem::path folder) {
    // The folder is normalised but not made absolute and not checked to exist or lie on the disc.
    current_ = normalised(std::move(folder));
}

std::filesystem::path Disc::resolve(std::string_view rootRelative, Entry last) const {
    std::vector<std::string_view> components;
    // The loop runs while start <= size, so the piece after the last separator is seen once. For
    // example, "\mpeg\\li\" yields "", "mpeg", "", "li" and ""; only "mpeg" and "li" are kept.
    for (std::size_t start = 0; start <= rootRelative.size();) {
        // When find returns npos, min clamps the end to the size, so start becomes size + 1 and
        // the loop stops.
        const std::size_t end = std::min(rootRelative.find('\\', start), rootRelative.size());
        const std::string_view component = rootRelative.substr(start, end - start);
        start = end + 1;
        if (!component.empty() && component != ".")
            components.push_back(component);
    }
    std::filesystem::path path = root_;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string_view component = components[i];
        // Only the last component takes `last`; every earlier one must be a folder.
        const Entry kind = i + 1 == components.size() ? last : Entry::Folder;
        std::string key = path.native();
        // Because a path cannot hold NUL, folder and component cannot run together. For example,
        // folder "/disc" and component "mpeg" of kind folder give "/disc\0mpegd".
        key.append(1, '\0').append(component).append(1, kind == Entry::Folder ? 'd' : 'f');
        if (const auto known = matches_.find(key); known != matches_.end()) {
            // A remembered name costs one stat. If it no longer exists as that kind, the entry is
            // dropped and the component is looked up again.
            if (isA(kind, path / known->second)) {
                path /= known->second;
                continue;
            }
            matches_.erase(known);
        }
        std::optional<std::string> match;
        // An exact name of the right kind wins without reading the folder, even when other
        // spellings differing only in case also exist.
        if (isA(kind, path / component))
            match = std::string(component);
        else
            match = findNoCase(path, component, kind);
        // Once a component is kept as written, the path below it does not exist, so every later
        // component also falls through to its written form.
        if (!match) {
            path /= component;
            continue;
        }
        path /= *match;
        // Exact matches are remembered too, so the next use skips straight to the stat check.
        matches_.insert_or_assign(std::move(key), std::move(*match));
    }
    return path;
}

std::filesystem::path Disc::locate(std::string_view path) const {
    // For example, with current "/disc/mpeg", "\a" resolves under the root, "/tmp" is taken as is
    // with no case matching, and "li" gives "/disc/mpeg/li".
    if (path.starts_with('\\'))
        return resolve(path, Entry::Folder);
    if (path.starts_with('/'))
        return normalised(std::filesystem::path(path));
    return normalised(current_ / path);
}

bool Disc::holdsRealPath(std::string_view real) const {
    if (!real.starts_with(realRoot_))
        return false;
    // A prefix test alone would accept "/disc2/x" for the root "/disc", so the next character must
    // be '/'. A root of "/" holds every path.
    return real.size() == realRoot_.size() || realRoot_ == "/" || real[realRoot_.size()] == '/';
}

bool Disc::contains(const std::filesystem::path& path) const {
    const auto real = realPath(path);
    // realpath fails for a path that does not exist, so such a path is never on the disc.
    return real && holdsRealPath(*real);
}

void Disc::requireOnDisc(std::string_view action, const std::filesystem::path& path) const {
    const auto real = realPath(path);
    // The errno left by realpath becomes the reason in the message.
    if (!real)
        throwIoError(action, path, errno);
    if (!holdsRealPath(*real))
        throw IoError(action, path, "it lies outside the disc");
}

void Disc::requireOnDisc(std::string_view action, const std::filesystem::path& shownAs,
                         int fd) const {
    std::error_code error;
    // The /proc link names what the kernel has open as `fd`, not what its name leads to now. This
    // needs /proc mounted; when it is not, the read error is thrown.
    const auto real = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    if (error)
        throwIoError(action, shownAs, error.value());
    if (!holdsRealPath(real.native()))
        throw IoError(action, shownAs, "it lies outside the disc");
}

} // namespace core
