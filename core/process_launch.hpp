// SPDX-License-Identifier: MIT
#pragma once

#include "core/launch_command.hpp"
#include "core/posix_handles.hpp"

#include <optional>

namespace core {

// Starts `command` detached: in a session of its own, never waited for, leaving no zombie, and
// outliving this program. A bare program name is looked up on PATH. Throws IoError
// ("Cannot start ...") naming the program, or the working folder, and the reason when it cannot
// be started.
// Its output (stdout and stderr) goes to /dev/null.
void startDetached(const LaunchCommand& command);

// Starts `command` as startDetached does and watches it: the descriptor returned becomes
// readable when the program ends, and readWatchedStatus then gives its wait status. A watcher
// process of its own waits for the program, so this program never blocks and has nothing to
// reap.
FileDescriptor startWatched(const LaunchCommand& command);
// The wait status from a readable watch descriptor; nothing when the watcher ended without one.
std::optional<int> readWatchedStatus(int watch);

} // namespace core
