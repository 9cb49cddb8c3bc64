// SPDX-License-Identifier: MIT
#pragma once

#include "core/posix_handles.hpp"

#include <filesystem>
#include <string>

namespace core {

// The variable through which a start-up script names the folder of the disc's program (relative
// to the working folder, or whole). It is needed when the program is started through the
// dynamic loader, where the system names the loader as the running program, and it names the
// folder of the disc's own pieces when the program runs from a copy.
inline constexpr const char* ProgramFolderVariable = "DISCFRONT_FOLDER";

// The folders of the disc's program, held open for the whole run, so that a path through them
// (see heldPath) reaches the right folder whatever bytes its real path holds: a path that is
// not UTF-8 does not survive Qt's file names, and one ending in a newline not a shell's.
struct ProgramFolders {
    FileDescriptor code;   // the program's libraries and plugins
    FileDescriptor pieces; // its font, artwork and the like: the disc's folder
};

// Opens the folders: code beside the running program, also when the program was started through
// the loader (by the path the loader was given; the named folder where that is a bare name);
// pieces in the named folder, else beside the program. Removes the
// variable, so programs started later do not inherit it. Throws IoError when a folder cannot be
// opened, or the program was started through the loader and nothing names its folder.
ProgramFolders openProgramFolders();

// A path that reaches the folder held open as `fd` for as long as it is held: /proc/self/fd/N.
std::string heldPath(int fd);

// `path` as a user knows it: a path through a held folder (heldPath) with that folder's real
// location in its place, anything else as it is. For messages only.
std::filesystem::path shownPath(const std::filesystem::path& path);

} // namespace core
