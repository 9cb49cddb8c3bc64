// SPDX-License-Identifier: MIT
#include "core/io_error.hpp"
#include "core/process_launch.hpp"
#include "core/script_start.hpp"
#include "disc_fixture.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

namespace {

core::LaunchCommand playerOn(const fs::path& player, const fs::path& folder) {
    return {player, {"-l0", (folder / "my clip.mpg").native()}, folder};
}

} // namespace

// A player that lies on a medium without execute bits: scripts run through their interpreter
// with the player's own arguments and working directory; anything else is refused with the
// reason, so the caller can fall back to the desktop's default application.
TEST(ScriptStart, APlayerThatCannotBeExecutedRunsThroughItsInterpreterOrSaysWhyNot) {
    DiscFixture disc;
    const fs::path folder = disc.folder("mpeg/li");
    const std::string cutName = "#!/bin/" + std::string(300, 's') + "\n";
    const std::string longArgument = "#!/bin/sh " + std::string(300, 'x');
    const struct {
        std::string content;
        fs::perms mode;
        fs::path program;    // empty when refused
        Arguments leading;   // interpreter arguments before the player's path
        std::string refusal; // the end of the message when refused
    } cases[] = {
        {"#!/bin/sh\nexit 0\n", fs::perms(0755), "", {}, ""}, // runs as it lies
        {"#!/bin/sh\nexit 0\n", fs::perms(0644), "/bin/sh", {}, ""},
        {"#! /usr/bin/env   sh  \n", fs::perms(0444), "/usr/bin/env", {"sh"}, ""},
        {"#!/bin/sh -e -u\n", fs::perms(0600), "/bin/sh", {"-e -u"}, ""},
        {"#!/bin/sh\r\n",
         fs::perms(0644),
         "",
         {},
         "its interpreter \"/bin/sh\r\" cannot run: No such file or directory"}, // DOS line end
        {"#!\t/bin/sh\t \n", fs::perms(0644), "/bin/sh", {}, ""},
        {longArgument, fs::perms(0644), "/bin/sh", {std::string(255 - 10, 'x')}, ""},
        {"\x7f"
         "ELF\2\1\1",
         fs::perms(0644),
         "",
         {},
         ": Permission denied"},
        {"MZ\x90", fs::perms(0644), "", {}, ": Permission denied"},
        {"#!/nowhere/sh\n",
         fs::perms(0644),
         "",
         {},
         "its interpreter \"/nowhere/sh\" cannot run: No such file or directory"},
        {"#!sh\n", fs::perms(0644), "", {}, "its interpreter \"sh\" is not a full path"},
        {"#!  \n",
         fs::perms(0644),
         "",
         {},
         "its first line names no interpreter the system can use"},
        {cutName,
         fs::perms(0644),
         "",
         {},
         "its first line names no interpreter the system can use"},
    };
    for (const auto& c : cases) {
        const fs::path player = disc.file("mpeg/DMPEG", c.content);
        fs::permissions(player, c.mode);
        const core::LaunchCommand asItLies = playerOn(player, folder);
        SCOPED_TRACE(c.content.substr(0, 40));
        if (!c.refusal.empty()) {
            try {
                core::runnableCommand(asItLies);
                ADD_FAILURE() << "not refused";
            } catch (const core::IoError& e) {
                const std::string message = e.what();
                EXPECT_TRUE(message.starts_with("Cannot start \"" + player.native() + "\""))
                    << message;
                EXPECT_TRUE(message.ends_with(c.refusal)) << message;
            }
            continue;
        }
        const core::LaunchCommand started = core::runnableCommand(asItLies);
        if (c.program.empty()) {
            EXPECT_EQ(started.program, player);
            EXPECT_EQ(started.arguments, asItLies.arguments);
        } else {
            Arguments expected = c.leading;
            expected.push_back(player.native());
            expected.insert(expected.end(), asItLies.arguments.begin(), asItLies.arguments.end());
            EXPECT_EQ(started.program, c.program);
            EXPECT_EQ(started.arguments, expected);
        }
        EXPECT_EQ(started.workingDirectory, folder);
    }
    // Not a file at all.
    fs::remove(disc.path("mpeg/DMPEG"));
    disc.folder("mpeg/DMPEG");
    EXPECT_THROW(core::runnableCommand(playerOn(disc.path("mpeg/DMPEG"), folder)), core::IoError);
}

// A native program without execute bits runs through the dynamic loader its header names, with
// the player's arguments and working directory; it really runs that way.
TEST(ScriptStart, AProgramWithoutExecuteBitsRunsThroughItsLoader) {
    DiscFixture disc;
    const fs::path folder = disc.folder("mpeg/li");
    const fs::path player = disc.path("mpeg/DMPEG");
    fs::copy_file("/usr/bin/touch", player);
    fs::permissions(player, fs::perms(0444));
    const core::LaunchCommand asItLies{player, {"made by the player"}, folder};
    const core::LaunchCommand started = core::runnableCommand(asItLies);
    EXPECT_TRUE(started.program.filename().native().starts_with("ld-")) << started.program;
    EXPECT_EQ(started.arguments, (Arguments{player.native(), "made by the player"}));
    EXPECT_EQ(started.workingDirectory, folder);
    const core::FileDescriptor watch = core::startWatched(started);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(watch.get(), &readable);
    ASSERT_EQ(::select(watch.get() + 1, &readable, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(core::readWatchedStatus(watch.get()), 0);
    EXPECT_TRUE(fs::exists(folder / "made by the player"));
}

// A medium mounted without exec refuses even a script with its execute bits set: it too runs
// through its interpreter. A native program cannot run there at all. Needs a mount namespace of its
// own (root, or a user namespace).
TEST(ScriptStart, AScriptOnAMediumMountedWithoutExecRunsThroughItsInterpreter) {
    DiscFixture disc;
    const fs::path mountPoint = disc.folder("medium");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOEXEC, nullptr) != 0)
            ::_exit(77);
        const fs::path player = mountPoint / "DMPEG";
        {
            std::FILE* out = std::fopen(player.c_str(), "w");
            std::fputs("#!/bin/sh\nexit 0\n", out);
            std::fclose(out);
        }
        ::chmod(player.c_str(), 0755);
        // A native program there cannot run even through its loader: refused with the reason.
        const fs::path program = mountPoint / "native";
        std::error_code error;
        fs::copy_file("/usr/bin/true", program, error);
        try {
            core::runnableCommand(playerOn(program, mountPoint));
            ::_exit(3);
        } catch (const core::IoError& e) {
            if (!std::string_view(e.what()).ends_with(
                    "its medium is mounted without permission to run programs"))
                ::_exit(4);
        }
        try {
            const auto started = core::runnableCommand(playerOn(player, mountPoint));
            const bool viaShell = started.program == "/bin/sh" && started.arguments.size() == 3 &&
                                  started.arguments[0] == player.native();
            ::_exit(viaShell ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
