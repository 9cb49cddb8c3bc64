// SPDX-License-Identifier: MIT
#pragma once

#include "core/launch_command.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace core {

// Where the system's C library or C++ runtime is older than the disc's, or it lacks a library
// that the disc stands in for, the start-up script starts the disc's program through a loader
// with the disc's libraries first, and names both in these variables: a native player on the
// disc, built like the program, needs the same to start.
inline constexpr const char* LoaderVariable = "DISCFRONT_LOADER";
inline constexpr const char* LibraryPathVariable = "DISCFRONT_LIBRARY_PATH"; // folders, by ':'

// `command` started the way the disc's program was: a native program (an ELF file that names a
// loader) through the loader named in LoaderVariable, looking first in LibraryPathVariable's
// folders, with the same arguments and working directory. The program makes the variables'
// paths whole when it starts (anchoredLibraryPath). Anything else, or where the variables are
// unset, is returned as it is.
LaunchCommand onProgramLibraries(const LaunchCommand& command);

// The start-up script names the loader and the folders relative to the disc's root, which is the
// working folder of the program alone: its children start in the browser's folder. Each relative
// name in the ':'-separated `list` made whole under `root`, but for one that would then hold a ':'
// (the loader splits its list there), which keeps its relative name.
std::string anchoredLibraryPath(std::string_view list, const std::filesystem::path& root);

} // namespace core
