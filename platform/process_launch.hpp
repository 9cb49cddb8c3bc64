#pragma once

#include "core/launch_command.hpp"

// Starts `command` detached: in a session of its own, never waited for, leaving no zombie, and
// outliving this program. A bare program name is looked up on PATH. Throws core::IoError
// ("Cannot start ...") naming the program and the reason when it cannot be started.
void startDetached(const core::LaunchCommand& command);
