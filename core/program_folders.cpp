// SPDX-License-Identifier: MIT
#include "core/program_folders.hpp"

#include "core/io_error.hpp"

#include <cerrno>
#include <cstdlib>
#include <errno.h> // program_invocation_name
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/auxv.h>

namespace core {

namespace {

constexpr std::string_view HeldPrefix = "/proc/self/fd/";

FileDescriptor openFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        throwIoError("Cannot open the program's folder", folder, errno);
    return fd;
}

// The folder of the running program file, from the system's own link, byte for byte.
std::filesystem::path runningProgramFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throwIoError("Cannot find the running program", "/proc/self/exe", error.value());
    return program.parent_path();
}

// Started as `ld.so program`, the system ran the loader itself, which then has no loader of its
// own to name: the auxiliary vector's interpreter base is 0.
bool startedThroughLoader() {
    return ::getauxval(AT_BASE) == 0;
}

} // namespace

ProgramFolders openProgramFolders() {
    std::optional<std::filesystem::path> named;
    if (const char* value = std::getenv(ProgramFolderVariable); value && *value)
        named = value;
    ::unsetenv(ProgramFolderVariable);
    ProgramFolders folders;
    if (startedThroughLoader()) {
        // The loader hands the program the path it was given as its first argument: the way to
        // the program's own folder, be it the disc's or a copy's.
        const std::filesystem::path given = program_invocation_name;
        if (given.has_parent_path())
            folders.code = openFolder(given.parent_path());
        else if (named)
            folders.code = openFolder(*named);
        else
            throw IoError("Cannot find the program's folder", ProgramFolderVariable,
                          "it was started through the dynamic loader, and the variable is unset");
    } else {
        folders.code = openFolder(runningProgramFolder());
    }
    folders.pieces = named ? openFolder(*named) : openFolder(runningProgramFolder());
    return folders;
}

std::string heldPath(int fd) {
    return std::string(HeldPrefix) + std::to_string(fd);
}

std::filesystem::path shownPath(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (!text.starts_with(HeldPrefix))
        return path;
    const std::size_t end = text.find('/', HeldPrefix.size());
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink(text.substr(0, end), error);
    if (error || !folder.is_absolute())
        return path;
    return end == std::string::npos ? folder : folder / text.substr(end + 1);
}

} // namespace core
