// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Exit statuses of a start that cannot open a window.
inline constexpr int NoDisplayStatus = 2;     // the session names no display at all
inline constexpr int DisplayFailedStatus = 3; // Qt could not open the display it was given

// Tells the viewer why the program cannot start, and ends it with `status`: one line on stderr,
// and a desktop notification where the session's notification service can be reached (a dialog
// would need the very display that is missing).
[[noreturn]] void failToStart(const std::string& why, int status);

// From now on a fatal failure of Qt (a display that cannot be opened) ends the program the same
// way, with DisplayFailedStatus, instead of aborting with a core dump and a trace on stderr
// alone.
void reportFatalFailures();
