// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

namespace core {

// The dynamic loader that the ELF program open as `fd` names in its header (PT_INTERP): the
// program that maps it and its libraries, and that can run it when the file itself has no
// execute bits. Nothing for a file that is not a native-endian ELF program, names none (a static
// program) or names it badly. Reads only the headers and the name, at their offsets.
std::optional<std::filesystem::path> elfInterpreter(int fd);

} // namespace core
