// SPDX-License-Identifier: MIT
#include "core/display_choice.hpp"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace core {

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to an empty value both give "".
    return value ? value : "";
}

// libwayland's rule: WAYLAND_DISPLAY is a socket's path, or its name in XDG_RUNTIME_DIR;
// "wayland-0" when unset.
bool waylandSocket(const DisplaySession& session) {
    // An absolute name is used as it stands; a relative one needs the runtime folder. For example,
    // with WAYLAND_DISPLAY unset and XDG_RUNTIME_DIR "/run/user/1000", "/run/user/1000/wayland-0"
    // must be a socket.
    const std::string name = session.waylandDisplay.empty() ? "wayland-0" : session.waylandDisplay;
    std::string path = name;
    if (!name.starts_with('/')) {
        if (session.runtimeFolder.empty())
            return false;
        path = session.runtimeFolder + "/" + name;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

std::vector<std::string> carriedPlatforms(const DisplaySession& session) {
    std::vector<std::string> platforms;
    if (!session.xDisplay.empty())
        platforms.emplace_back("xcb");
    if (waylandSocket(session))
        platforms.emplace_back("wayland");
    // Only the part before the first ':' is compared, so "xcb:option" asks for "xcb".
    const std::string requested = session.requested.substr(0, session.requested.find(':'));
    if (const auto wanted = std::find(platforms.begin(), platforms.end(), requested);
        wanted != platforms.end())
        std::rotate(platforms.begin(), wanted, wanted + 1);
    return platforms;
}

DisplaySession currentDisplaySession() {
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
            variable("XDG_RUNTIME_DIR")};
}

} // namespace core
