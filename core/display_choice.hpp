// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace core {

// The session's display variables, as the environment holds them (empty when unset).
struct DisplaySession {
    std::string requested;      // QT_QPA_PLATFORM
    std::string xDisplay;       // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string runtimeFolder;  // XDG_RUNTIME_DIR
};

// The carried platforms to try, in order, for `session`: X11 ("xcb") where an X display is
// named, Wayland ("wayland") where a compositor's socket is named or lies at its usual place;
// the one QT_QPA_PLATFORM asks for first, when it is one of them. Empty when there is neither:
// no window can open.
std::vector<std::string> carriedPlatforms(const DisplaySession& session);

// The session as this process's environment has it.
DisplaySession currentDisplaySession();

} // namespace core
