// SPDX-License-Identifier: MIT
// The disc maker's library without making a disc: the volume label, running tools, and the
// checks that list every problem of a publisher's inputs at once.
#include "maker/disc_image.hpp"
#include "maker/disc_maker.hpp"
#include "maker/tool_run.hpp"

#include "core/io_error.hpp"
#include "disc_fixture.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <map>

TEST(Maker, VolumeLabelIsReadableAscii) {
    const struct {
        std::string title, label;
    } cases[] = {
        {"Summer Films 2026", "Summer Films 2026"},
        {"Летний кинофестиваль 2026", "Letniy kinofestival 2026"},
        {"Fête d'été", "Fete dete"},
        {"Łódź Straße", "Lodz Strasse"},
        {"Ωραία Ελλάδα", "Oraia Ellada"},
        {"東京 2026", "2026"}, // no letters we can spell: the words stay apart, none invented
        {"  a\t b  ", "a b"},  // no leading, trailing or doubled spaces
        {"東京", "DISCFRONT"}, // nothing left
        {std::string(40, 'x'), std::string(32, 'x')},
        {"Щщщщщщщщщ", "Shchshchshchshchshchshchshchshch"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maker::volumeLabel(c.title), c.label) << c.title;
}

TEST(Maker, ToolsRunWithoutAShellAndTellTheirReason) {
    const auto result =
        maker::runTool({"sh", "-c", "echo 'file:/x y.mpg: Invalid data' >&2; exit 3", "ignored"});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.reason(), "Invalid data");
    // An argument is one argument, whatever it holds.
    const auto echo = maker::runTool({"printf", "%s|", "a b", "it's", "$(no)"});
    EXPECT_EQ(echo.output, "a b|it's|$(no)|");
    EXPECT_THROW(maker::runTool({"no-such-tool-here"}), core::IoError);
}

TEST(Maker, AStoppedToolEndsAndTheRunSaysCancelled) {
    std::stop_source stop;
    std::string pid;
    EXPECT_THROW(maker::runTool({"sh", "-c", "echo $$; exec sleep 60"},
                                {.onLine = [&](std::string_view line,
                                               bool) { pid = line, stop.request_stop(); },
                                 .stop = stop.get_token(),
                                 .timeLimit = {}}),
                 maker::Cancelled);
    ASSERT_FALSE(pid.empty());
    EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "the tool is still running";
}

TEST(Maker, EveryProblemIsListedWithItsInput) {
    DiscFixture in;
    in.file("theirs/thesis.txt", "their work");
    in.file("player.txt", "not a program");
    maker::Inputs inputs;
    inputs.videos = {in.path("missing")};
    inputs.logo = in.path("no-logo.gif");
    inputs.title = "two\nlines";
    inputs.player = in.path("player.txt");
    inputs.out = in.path("theirs");
    const maker::Installation nowhere{in.path("no-bundle"), in.path("no-player")};
    const auto checked = maker::check(inputs, nowhere);
    EXPECT_FALSE(checked.plan);
    std::map<maker::Input, std::string> found;
    for (const auto& problem : checked.problems)
        found[problem.input] += problem.message;
    EXPECT_NE(found[maker::Input::Videos].find("missing: cannot be read"), std::string::npos);
    EXPECT_NE(found[maker::Input::Logo].find("no-logo.gif: cannot be read"), std::string::npos);
    EXPECT_NE(found[maker::Input::Title].find("line break"), std::string::npos);
    EXPECT_NE(found[maker::Input::Player].find("is not a program"), std::string::npos);
    EXPECT_NE(found[maker::Input::Out].find("not made by"), std::string::npos);
    EXPECT_NE(found[maker::Input::Setup].find("the disc's program is not there"),
              std::string::npos);
}
