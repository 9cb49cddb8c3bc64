// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace core {

// Why a player (the program open as `player`) would not start on a viewer's computer from a
// medium that shows no execute bits, where the disc's program starts it as runnableCommand
// does: a script through the interpreter its first line names, a native program through the
// dynamic loader its header names. Nothing when that route starts it. `discProgram`, when open,
// is the disc's own program: a player built for another kind of computer, or needing another
// loader, may not start where the disc's program does.
std::optional<std::string> playerRouteProblem(int player, std::optional<int> discProgram);

} // namespace core
