// SPDX-License-Identifier: MIT
#include "core/display_choice.hpp"
#include "disc_fixture.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Platforms = std::vector<std::string>;

namespace {

// A listening socket at `path`, as a compositor makes one.
void makeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    path.native().copy(address.sun_path, path.native().size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the socket file stays
}

} // namespace

// Which carried platforms a session offers, in the order they are tried: X where a display is
// named, Wayland only where the compositor's socket really is, the asked-for one first.
TEST(DisplayChoice, ThePlatformsToTryFollowTheSession) {
    DiscFixture runtime;
    makeSocket(runtime.path("wayland-0"));
    makeSocket(runtime.path("wl-other"));
    runtime.file("not-a-socket");
    const std::string folder = runtime.root().native();
    const std::string elsewhere = runtime.path("wl-other").native();
    const struct {
        core::DisplaySession session; // requested, DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR
        Platforms expected;
    } cases[] = {
        {{"", ":0", "", ""}, {"xcb"}},
        {{"", "", "wl-other", folder}, {"wayland"}},
        {{"", "", "", folder}, {"wayland"}}, // wayland-0 when unset
        {{"", "", elsewhere, ""}, {"wayland"}},
        {{"", ":0", "wl-other", folder}, {"xcb", "wayland"}},
        {{"wayland", ":0", "wl-other", folder}, {"wayland", "xcb"}},
        {{"xcb:nograb", ":0", "wl-other", folder}, {"xcb", "wayland"}},
        {{"wayland", ":0", "wl-gone", folder}, {"xcb"}},
        {{"offscreen", "", "wl-gone", folder}, {}},
        {{"", "", "not-a-socket", folder}, {}},
        {{"", "", "wl-other", ""}, {}}, // a name with no folder to find it in
        {{"", "", "", ""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session.requested + "|" + c.session.xDisplay + "|" +
                     c.session.waylandDisplay + "|" + c.session.runtimeFolder);
        EXPECT_EQ(core::carriedPlatforms(c.session), c.expected);
    }
}
