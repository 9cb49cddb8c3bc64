// SPDX-License-Identifier: MIT
#pragma once

#include "core/launch_command.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The first line of a script, "#!interpreter [argument]", as the kernel splits it.
struct InterpreterLine {
    std::string interpreter;
    std::optional<std::string> argument; // the rest of the line, blanks around it trimmed
};

// The kernel reads no more of a script than this to find its interpreter.
inline constexpr std::size_t InterpreterLineLimit = 256;

// Parses the start of a file as the kernel does: nothing when it does not start with "#!", or
// when the line names no interpreter or cuts its name off at the limit.
std::optional<InterpreterLine> parseInterpreterLine(std::string_view head);

// How to start `command`: as it is when its program can run here; a script that cannot be
// executed as it lies (no execute permission, or a medium mounted without exec) through the
// interpreter its first line names, and a native program without execute bits through the
// dynamic loader its header names, with the same arguments and working directory. Throws
// core::IoError naming the program and the reason when neither can start.
LaunchCommand runnableCommand(const LaunchCommand& command);

} // namespace core
