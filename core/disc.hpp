#pragma once

#include <filesystem>
#include <string_view>

namespace core {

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
    // without regard to case. A component with no match is kept as written, so the failure
    // that follows names the path that was looked for.
    std::filesystem::path resolve(std::string_view rootRelative) const;

    // A path as a list box takes it: root-relative when it starts with '\', absolute when it
    // starts with '/', otherwise relative to the current directory.
    std::filesystem::path locate(std::string_view path) const;

    // Whether `folder` (absolute) is the root or lies under it.
    bool contains(const std::filesystem::path& folder) const;

private:
    std::filesystem::path root_;
    std::filesystem::path current_;
};

} // namespace core
