// SPDX-License-Identifier: MIT
#pragma once

#include "core/launch_command.hpp"

namespace core {

// Starts `command` detached: in a session of its own, never waited for, leaving no zombie, and
// outliving this program. A bare program name is looked up on PATH. Throws IoError
// ("Cannot start ...") naming the program, or the working folder, and the reason when it cannot
// be started.
void startDetached(const LaunchCommand& command);

} // namespace core
