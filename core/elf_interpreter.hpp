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

// Whether the ELF files open as `a` and `b` are built for the same kind of computer: the same
// class, byte order and machine. False when either is not an ELF file.
bool sameMachine(int a, int b);

// Whether `loader` is this system's own dynamic loader: the one its programs name (this
// program's, the shell's) or a standard loader path for this kind of computer. Compared as
// files, so a name that leads to one of them is it, and a file elsewhere by the same name is not.
bool isSystemLoader(const std::filesystem::path& loader);

} // namespace core
