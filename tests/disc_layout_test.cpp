// SPDX-License-Identifier: MIT
#include "core/disc_layout.hpp"
#include "core/video_names.hpp"

#include <gtest/gtest.h>

using namespace core::layout;

// Each case pairs a title with whether titleProblem accepts it. The rejected ones cover control
// characters, malformed UTF-8 (cut short, overlong, surrogate), reordering and invisible format
// characters, noncharacters, and one character over TitleLimit; Cyrillic, accented, Arabic and
// emoji text pass.
TEST(DiscLayout, TitleRule) {
    const struct {
        std::string title;
        bool good;
    } cases[] = {
        {"Summer Films 2026", true},
        {"Летний кинофестиваль 2026", true},
        {"Fête d'été 🎬", true},
        {"", false},
        {"two\nlines", false},
        {"tab\there", false},
        {"del\x7f", false},
        {"c1 \xc2\x85 control", false},
        {"latin-1 caf\xe9", false},
        {"cut \xe2\x82", false},
        {"overlong \xc0\xaf", false},
        {"surrogate \xed\xa0\x80", false},
        // Reordering, separating and invisible characters, and noncharacters.
        {"Films \u202Egnp.exe", false},
        {"isolate \u2066x\u2069", false},
        {"marks \u200E\u200F\u061C", false},
        {"line\u2028separator", false},
        {"para\u2029graph", false},
        {"zero\u200Bwidth", false},
        {"joiner\u200D", false},
        {"word\u2060joiner", false},
        {"\uFEFFbom", false},
        {"non \uFDD0", false},
        {"non \uFFFE", false},
        {"non \U0010FFFF", false},
        {"arabic \u0645\u0631\u062D\u0628\u0627", true},
        {std::string(TitleLimit, 'x'), true},
        {std::string(TitleLimit + 1, 'x'), false},
    };
    // An empty optional from titleProblem means the title is accepted; the title itself is printed
    // when a case fails.
    for (const auto& c : cases)
        EXPECT_EQ(!titleProblem(c.title).has_value(), c.good) << c.title;
    // The limit counts characters, not bytes.
    std::string cyrillic;
    // "ж" takes two bytes in UTF-8, so this string is twice TitleLimit in bytes yet exactly
    // TitleLimit in characters, and it must still pass.
    for (std::size_t i = 0; i < TitleLimit; ++i)
        cyrillic += "ж";
    EXPECT_FALSE(titleProblem(cyrillic));
}

// Newlines are allowed in credits, other control characters such as BEL are not, and length is
// capped at CreditsTextLimit.
TEST(DiscLayout, CreditsTextMayHoldLineBreaksOnly) {
    EXPECT_FALSE(creditsTextProblem("Made by us.\nMusic by them."));
    EXPECT_TRUE(creditsTextProblem("bell\a"));
    EXPECT_TRUE(creditsTextProblem(std::string(CreditsTextLimit + 1, 'x')));
}

TEST(DiscLayout, ProgramsAndHiddenNames) {
    // The literal is split so the hex escape ends after 7f; written together, the following E
    // would be read as part of the escape. The bytes start with the ELF magic.
    EXPECT_TRUE(isProgram("\x7f"
                          "ELF\x02\x01"));
    // A shebang counts as a program when an interpreter follows, with or without a space; "#!"
    // followed directly by a newline, a DOS-style header and empty content do not.
    EXPECT_TRUE(isProgram("#!/bin/sh\necho"));
    EXPECT_TRUE(isProgram("#! /usr/bin/env python3\n"));
    EXPECT_FALSE(isProgram("#!\n"));
    EXPECT_FALSE(isProgram("MZ\x90"));
    EXPECT_FALSE(isProgram(""));
    // A leading dot marks a hidden name.
    EXPECT_TRUE(isHidden(".discfront"));
    EXPECT_FALSE(isHidden("a.mpg"));
}

// Each case gives the names as found and the names expected on the disc, position by position. In
// the third case "a (2).mpg" is kept, a.mp4 becomes a.mpg, and a.webm would also become a.mpg, so
// it skips the taken "(2)" and gets "a (3).mpg".
TEST(DiscLayout, VideosTakeNamesTheBrowserLists) {
    const struct {
        std::vector<std::string> names, onDisc;
    } cases[] = {
        {{"Fête d'été.mp4", "b.MPG", "c.webm"}, {"Fête d'été.mpg", "b.MPG", "c.mpg"}},
        // A name the browser lists already is kept; the others give way, in name order.
        {{"a.avi", "a.mkv", "A.mpg"}, {"a (2).mpg", "a (3).mpg", "A.mpg"}},
        {{"a (2).mpg", "a.mp4", "a.webm"}, {"a (2).mpg", "a.mpg", "a (3).mpg"}},
        // No video ending: the name is kept whole before the disc's.
        {{"film", "film.v1"}, {"film.mpg", "film.v1.mpg"}},
        {{"x.mpeg", "x.MPEG.mpg"}, {"x.mpg", "x.MPEG.mpg"}},
    };
    // discVideoNames returns names in the input's order; the first input name labels a failing
    // case.
    for (const auto& c : cases)
        EXPECT_EQ(discVideoNames(c.names), c.onDisc) << c.names.front();
    // Named folder by folder, in the disc's name order whatever order they come in.
    EXPECT_EQ(discVideoPlaces({"b.mp4", "sub/a.mkv", "A.mpg", "a.webm", "sub/a.mpg"}),
              (std::vector<std::filesystem::path>{"b.mpg", "sub/a (2).mpg", "A.mpg", "a (2).mpg",
                                                  "sub/a.mpg"}));
    // The ending is matched without regard to case, and a name that is only an ending, such as
    // ".mp4", does not count.
    EXPECT_TRUE(hasVideoEnding("clip.WebM"));
    EXPECT_FALSE(hasVideoEnding("cover.jpg"));
    EXPECT_FALSE(hasVideoEnding(".mp4"));
}
