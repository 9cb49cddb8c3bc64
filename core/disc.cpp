#include "core/disc.hpp"

#include "core/name_order.hpp"
#include "core/posix_handles.hpp"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace core {

namespace {

std::filesystem::path normalised(std::filesystem::path path) {
    path = path.lexically_normal();
    if (path.has_relative_path() && !path.has_filename())
        path = path.parent_path(); // no trailing separator
    return path;
}

bool pathExists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` equal to `name` without regard to case; the first in name order if the
// folder holds several, so the choice never depends on the order the folder returns them.
std::optional<std::string> findNoCase(const std::filesystem::path& folder, std::string_view name) {
    const DirectoryStream dir = openDirectory(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view candidate(entry->d_name);
        if (equalNoCase(candidate, name) && (!best || lessNoCase(candidate, *best)))
            best = std::string(candidate);
    }
    return best;
}

} // namespace

Disc::Disc(std::filesystem::path root)
    : root_(normalised(std::filesystem::absolute(root))), current_(root_) {}

void Disc::setCurrentDirectory(std::filesystem::path folder) {
    current_ = normalised(std::move(folder));
}

std::filesystem::path Disc::resolve(std::string_view rootRelative) const {
    std::filesystem::path path = root_;
    std::size_t start = 0;
    while (start <= rootRelative.size()) {
        const std::size_t end = std::min(rootRelative.find('\\', start), rootRelative.size());
        const std::string_view component = rootRelative.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        std::filesystem::path exact = path / component;
        if (!pathExists(exact)) {
            if (auto match = findNoCase(path, component)) {
                path /= *match;
                continue;
            }
        }
        path = std::move(exact);
    }
    return path;
}

std::filesystem::path Disc::locate(std::string_view path) const {
    if (path.starts_with('\\'))
        return resolve(path);
    if (path.starts_with('/'))
        return normalised(std::filesystem::path(path));
    return normalised(current_ / path);
}

bool Disc::contains(const std::filesystem::path& folder) const {
    const auto relative = normalised(folder).lexically_relative(root_);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace core
