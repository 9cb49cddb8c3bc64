// SPDX-License-Identifier: MIT
#include "core/disc.hpp"
#include "core/file_mask.hpp"
#include "core/name_order.hpp"
#include "disc_fixture.hpp"

#include <gtest/gtest.h>

TEST(MaskTest, MatchesWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    const Case cases[] = {
        {"clip.mpg", "*.mpg", true},
        {"CLIP.MPG", "*.mpg", true},
        {"clip.Mpg", "*.MPG", true},
        {"clip.mpeg", "*.mpg", false},
        {"clip.mpg.txt", "*.mpg", false},
        {"mpg", "*.mpg", false},
        {".mpg", "*.mpg", true},
        {"a.b.mpg", "*.mpg", true},
        {"frame001.bmp", "*.bmp", true},
        {"frame001.bmp", "frame???.BMP", true},
        {"frame01.bmp", "frame???.bmp", false},
        {"x", "*", true},
        {"", "*", true},
        {"\xff\xfe.mpg", "*.mpg", true},
    };
    // The name and mask are printed together when a case fails.
    for (const Case& c : cases)
        EXPECT_EQ(core::matchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

// Names compare after case folding, character by character, not as numbers: "frame10" comes before
// "frame2" because '1' < '2'. Names equal apart from case fall back to their bytes, where 'A' is
// below 'a', so distinct names never tie. A prefix sorts first.
TEST(NameOrderTest, IgnoresCaseAndIsTotal) {
    EXPECT_TRUE(core::lessNoCase("apple", "Banana"));
    EXPECT_TRUE(core::lessNoCase("Apple", "banana"));
    EXPECT_TRUE(core::lessNoCase("frame10.bmp", "frame2.bmp")); // text, not numbers
    EXPECT_TRUE(core::lessNoCase("ABC", "abc"));                // ties broken by bytes
    EXPECT_FALSE(core::lessNoCase("abc", "ABC"));
    EXPECT_FALSE(core::lessNoCase("abc", "abc"));
    EXPECT_TRUE(core::lessNoCase("ab", "abc"));
}

// resolve turns a backslash path into a real path one component at a time: an exact match first,
// then a match without regard to case. A component that matches neither is kept as written, along
// with all that follows it.
TEST(DiscTest, ResolvesExactlyFirstThenWithoutRegardToCase) {
    DiscFixture disc;
    disc.folder("mpeg/li");
    disc.file("MPEG/DMPEG");
    disc.folder("Frames/A");
    const core::Disc d(disc.root());

    EXPECT_EQ(d.resolve("\\mpeg\\li", core::Entry::Folder), disc.path("mpeg/li"));
    EXPECT_EQ(d.resolve("\\MPEG\\DMPEG", core::Entry::File), disc.path("MPEG/DMPEG"));
    // Component by component: MPEG matches exactly and holds no LI, so the path stays as written.
    EXPECT_EQ(d.resolve("\\MPEG\\LI", core::Entry::Folder), disc.path("MPEG/LI"));
    // No exact "frames" exists, so the match without regard to case finds "Frames", and then "A"
    // inside it.
    EXPECT_EQ(d.resolve("\\frames\\a", core::Entry::Folder), disc.path("Frames/A"));
    // The lone separator resolves to the disc root.
    EXPECT_EQ(d.resolve("\\", core::Entry::Folder), disc.root());
    // A component that is not there stays as written, so the failure names it.
    EXPECT_EQ(d.resolve("\\a", core::Entry::Folder), disc.path("a"));
    EXPECT_EQ(d.resolve("\\mpeg\\missing\\x", core::Entry::File), disc.path("mpeg/missing/x"));
}

// A file "a" and a folder "A" side by side: the entry kind asked for picks between them, and a
// component with more after it must be a folder, so \a\x goes through "A".
TEST(DiscTest, AFolderComponentMatchesFoldersOnlyAndAMatchIsCheckedAgain) {
    DiscFixture disc;
    disc.file("a", "not the frames");
    disc.folder("A");
    disc.file("MPEG/dmpeg");
    const core::Disc d(disc.root());
    EXPECT_EQ(d.resolve("\\a", core::Entry::Folder), disc.path("A"));
    EXPECT_EQ(d.resolve("\\a", core::Entry::File), disc.path("a"));
    EXPECT_EQ(d.resolve("\\a\\x", core::Entry::File), disc.path("A/x"));
    // No "mpeg" exists here, so "MPEG" is found without regard to case, and DMPEG then finds
    // dmpeg.
    EXPECT_EQ(d.resolve("\\mpeg\\DMPEG", core::Entry::File), disc.path("MPEG/dmpeg"));

    // A remembered match that has gone is looked for again on the next use.
    std::filesystem::remove(disc.path("a"));
    // After the file is removed and "A" is renamed to "a", the remembered "A" no longer exists, so
    // the lookup runs again and finds "a"; renaming back shows the same thing the other way.
    std::filesystem::rename(disc.path("A"), disc.path("a"));
    EXPECT_EQ(d.resolve("\\a", core::Entry::Folder), disc.path("a"));
    std::filesystem::rename(disc.path("a"), disc.path("A"));
    EXPECT_EQ(d.resolve("\\a", core::Entry::Folder), disc.path("A"));
}

// The Disc keeps its own current directory, starting at the root. A trailing slash is dropped when
// it is set. locate reads plain names from that directory, backslash paths from the disc root
// without regard to case, and host paths as given.
TEST(DiscTest, LocatesPathsAndKeepsItsOwnCurrentDirectory) {
    DiscFixture disc;
    disc.folder("a/b");
    core::Disc d(disc.root());
    EXPECT_EQ(d.currentDirectory(), disc.root());
    d.setCurrentDirectory(disc.path("a/"));
    EXPECT_EQ(d.currentDirectory(), disc.path("a"));
    EXPECT_EQ(d.locate("b"), disc.path("a/b"));
    EXPECT_EQ(d.locate("\\A\\B"), disc.path("a/b"));
    EXPECT_EQ(d.locate(disc.path("a/b").string()), disc.path("a/b"));

    // contains takes the root and what is below it. It refuses the root's parent, a path whose
    // ".." climbs out, a sibling whose name only begins with the root's, and a path that does not
    // exist.
    EXPECT_TRUE(d.contains(disc.root()));
    EXPECT_TRUE(d.contains(disc.path("a/b")));
    EXPECT_FALSE(d.contains(disc.root().parent_path()));
    EXPECT_FALSE(d.contains(disc.path("a/../..")));
    EXPECT_FALSE(d.contains(disc.root().string() + "-other"));
    EXPECT_FALSE(d.contains(disc.path("gone")));

    // By real location, not by name.
    DiscFixture outside;
    // "../a/b" is read from a/, so it lands on a/b inside the disc; the other two links point at
    // the second fixture and at a host folder.
    disc.link("a/in", "../a/b");
    disc.link("a/out", outside.root());
    disc.link("a/etc", "/etc");
    EXPECT_TRUE(d.contains(disc.path("a/in")));
    EXPECT_FALSE(d.contains(disc.path("a/out")));
    EXPECT_FALSE(d.contains(disc.path("a/etc/ssl")));
    // requireOnDisc throws for a path off the disc, quoting the given words and the path;
    // ADD_FAILURE catches a call that returns instead.
    try {
        d.requireOnDisc("Cannot open folder", disc.path("a/out"));
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open folder \"" + disc.path("a/out").string() +
                                             "\": it lies outside the disc");
    }
}
