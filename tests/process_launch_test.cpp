// SPDX-License-Identifier: MIT
#include "core/io_error.hpp"
#include "core/launch_command.hpp"
#include "core/process_launch.hpp"
#include "disc_fixture.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Polls up to 500 times at 10 ms intervals, about five seconds, because startDetached can return
// before the started program has run.
bool waitForFile(const fs::path& file) {
    for (int i = 0; i < 500 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(file);
}

} // namespace

// Each case: the command as a line for messages, and what starting it does.
TEST(ProcessLaunchTest, StartsOrSaysWhyNamingTheProgramOrTheFolder) {
    DiscFixture disc;
    const fs::path video = disc.file("mpeg/li/it's a clip.mpg");
    const fs::path marker = disc.path("started");
    const fs::path runs = disc.file("MPEG/DMPEG", "#!/bin/sh\n: > '" + marker.native() + "'\n");
    fs::permissions(runs, fs::perms::owner_all);
    const fs::path plain = disc.file("MPEG/PLAIN", "#!/bin/sh\n"); // not executable
    const fs::path gone = disc.folder("gone");
    // The folder is removed after its path is taken, so the failure can only appear at start.
    fs::remove(gone); // removed after the command was made

    // The expected text quotes arguments shell-style: a single quote becomes '\'', an empty
    // argument becomes '', and plain words stay bare.
    const struct {
        const char* name;
        core::LaunchCommand command;
        std::string text;
        std::string failure; // empty when it starts
    } cases[] = {
        {"starts",
         {runs, {"-l0", video.native()}, disc.path("mpeg/li")},
         runs.native() + " -l0 '" + disc.path("mpeg/li/it'\\''s a clip.mpg").native() + "'",
         ""},
        {"working folder removed",
         {runs, {"-l0"}, gone},
         runs.native() + " -l0",
         "Cannot start \"" + runs.native() + "\" in folder \"" + gone.native() +
             "\": No such file or directory"},
        {"not executable",
         {plain, {"two words"}, disc.root()},
         plain.native() + " 'two words'",
         "Cannot start \"" + plain.native() + "\": Permission denied"},
        {"missing on PATH",
         {"no-such-program-here", {""}, disc.root()},
         "no-such-program-here ''",
         "Cannot start \"no-such-program-here\": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.command.text(), c.text);
        // A case passes either by starting with no expected failure or by throwing IoError with
        // exactly the expected message.
        try {
            core::startDetached(c.command);
            EXPECT_EQ(c.failure, "");
        } catch (const core::IoError& e) {
            EXPECT_EQ(e.what(), c.failure);
        }
    }
    // Checked once after all cases, since only the "starts" case runs the program that writes the
    // marker.
    EXPECT_TRUE(waitForFile(marker));
}
