// SPDX-License-Identifier: MIT
#include "core/disc.hpp"
#include "core/file_bytes.hpp"
#include "core/folder_listing.hpp"
#include "core/io_error.hpp"
#include "disc_fixture.hpp"

#include "address_space.hpp"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

using Names = std::vector<std::string>;

// Only plain files, and links to them, whose names match the mask without regard to case are
// listed. Hidden names, folders and dangling links are left out, and odd bytes and shell
// characters stay as they are. "b.mpg" sorts before "bad\xff.mpg" because '.' is below 'a'.
TEST(FolderListingTest, ListsMatchingPlainFilesByNameWithoutRegardToCase) {
    DiscFixture disc;
    disc.file("v/b.mpg");
    disc.file("v/A.MPG");
    disc.file("v/c.Mpg");
    disc.file("v/notes.txt");
    disc.file("v/.hidden.mpg");
    disc.folder("v/folder.mpg");
    disc.file("v/with blank; $(x).mpg");
    disc.file("v/bad\xff.mpg");
    std::filesystem::create_symlink("b.mpg", disc.path("v/link.mpg"));
    std::filesystem::create_symlink("gone", disc.path("v/dangling.mpg"));
    const core::Disc d(disc.root());

    EXPECT_EQ(
        core::listFiles(disc.path("v"), "*.mpg", d),
        (Names{"A.MPG", "b.mpg", "bad\xff.mpg", "c.Mpg", "link.mpg", "with blank; $(x).mpg"}));
    // The mask's own case does not change the result.
    EXPECT_EQ(core::listFiles(disc.path("v"), "*.MPG", d),
              core::listFiles(disc.path("v"), "*.mpg", d));
    EXPECT_EQ(core::listFiles(disc.path("v"), "*.txt", d), (Names{"notes.txt"}));
}

// Hidden folders and plain files are left out, and sorting ignores case, so "Alpha" comes before
// "beta". An empty folder gives an empty list, not a failure.
TEST(FolderListingTest, ListsSubfoldersWithoutHiddenOnes) {
    DiscFixture disc;
    disc.folder("r/beta");
    disc.folder("r/Alpha");
    disc.folder("r/.git");
    disc.file("r/file");
    const core::Disc d(disc.root());
    EXPECT_EQ(core::listSubfolders(disc.path("r"), d), (Names{"Alpha", "beta"}));
    EXPECT_EQ(core::listSubfolders(disc.path("r/beta"), d), Names{});
}

// Links from v/ are listed by where they finally land. For example, out-and-back.mpg climbs from
// v/ to the disc root, then to its parent, then back in by the root's name, so it ends inside.
// "up" lands on the root, while "above" lands on the root's parent.
TEST(FolderListingTest, LinksAreListedOnlyWhenTheyStayOnTheDisc) {
    DiscFixture disc, outside;
    outside.file("x.mpg");
    outside.folder("sub");
    disc.file("real/clip.mpg");
    disc.folder("real/inner");
    const std::string back = "../../" + disc.root().filename().string();
    const struct {
        const char* name;
        std::filesystem::path target;
        bool listed;
    } links[] = {
        {"in.mpg", "../real/clip.mpg", true},
        {"in-folder", "../real/inner", true},
        {"out-and-back.mpg", back + "/real/clip.mpg", true},
        {"absolute-in", disc.path("real"), true},
        {"out.mpg", outside.path("x.mpg"), false},
        {"out-folder", outside.path("sub"), false},
        {"up", "..", true}, // the disc root itself
        {"above", "../..", false},
        {"etc", "/etc", false},
        {"zero.mpg", "/dev/zero", false}, // not a plain file either
    };
    for (const auto& l : links)
        disc.link(std::string("v/") + l.name, l.target);
    const core::Disc d(disc.root());
    const Names files = core::listFiles(disc.path("v"), "*", d);
    const Names folders = core::listSubfolders(disc.path("v"), d);
    for (const auto& l : links) {
        // Requiring exactly one sighting also fails a link that shows up in both lists.
        const bool listed = std::count(files.begin(), files.end(), l.name) +
                                std::count(folders.begin(), folders.end(), l.name) ==
                            1;
        EXPECT_EQ(listed, l.listed) << l.name;
    }
}

// A missing folder and a plain file used as a folder each fail with the folder's path and the
// system's reason; listSubfolders fails the same way.
TEST(FolderListingTest, AFolderThatCannotBeReadFailsNamingItAndTheReason) {
    DiscFixture disc;
    disc.file("plain");
    const core::Disc d(disc.root());
    const struct {
        std::filesystem::path folder;
        const char* reason;
    } cases[] = {{disc.path("missing"), "No such file or directory"},
                 {disc.path("plain"), "Not a directory"}};
    for (const auto& c : cases) {
        try {
            core::listFiles(c.folder, "*.mpg", d);
            ADD_FAILURE() << "no failure for " << c.folder;
        } catch (const core::IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot open folder \"" + c.folder.string() + "\": " + c.reason);
        }
        EXPECT_THROW(core::listSubfolders(c.folder, d), core::IoError);
    }
}

TEST(FileBytesTest, ReadsRegularFilesWithinTheBoundAndNothingElse) {
    // std::size_t{256} << 20 is 256 MiB, well below the 4 GiB sparse file and the pagemap below.
    const AddressSpaceCap cap(std::size_t{256} << 20);
    DiscFixture disc;
    // A file of exactly bound bytes is read whole; one byte more fails.
    constexpr std::size_t bound = 200000;
    const std::string content(bound, 'x');
    const auto sparse = disc.file("sparse.bmp");
    // 1 << 32 bytes is 4 GiB.
    std::filesystem::resize_file(sparse, std::uintmax_t{1} << 32); // 4 GiB, no blocks
    // A named pipe: reading it finds no regular file, and it must be refused rather than read.
    ASSERT_EQ(::mkfifo(disc.path("fifo.bmp").c_str(), 0644), 0);
    const struct {
        std::filesystem::path file;
        const char* failure; // nullptr: read whole
    } cases[] = {
        {disc.file("at-bound\xfe", content), nullptr},
        {disc.file("empty"), nullptr},
        {disc.link("link", "at-bound\xfe"), nullptr},
        {disc.file("over", content + "x"),
         "Cannot read file \"%s\": it is larger than 200000 bytes"},
        {sparse, "Cannot read file \"%s\": it is larger than 200000 bytes"},
        {disc.link("pagemap", "/proc/self/pagemap"), // claims 0 bytes, holds gigabytes
         "Cannot read file \"%s\": it is larger than 200000 bytes"},
        {disc.path("fifo.bmp"), "Cannot read file \"%s\": it is not a regular file"},
        {disc.link("zero", "/dev/zero"), "Cannot read file \"%s\": it is not a regular file"},
        {disc.link("urandom", "/dev/urandom"), "Cannot read file \"%s\": it is not a regular file"},
        {disc.root(), "Cannot read file \"%s\": Is a directory"},
        {disc.path("missing"), "Cannot open file \"%s\": No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            // On success the length must equal the file's size; file_size follows links, so the
            // link case is measured by its target.
            const std::string bytes = core::readFileBytes(c.file, bound);
            EXPECT_EQ(c.failure, nullptr) << c.file;
            EXPECT_EQ(bytes.size(), std::filesystem::file_size(c.file)) << c.file;
        } catch (const core::IoError& e) {
            ASSERT_NE(c.failure, nullptr) << e.what();
            char expected[512];
            // The expected message is the case's template with the path in place of %s.
            std::snprintf(expected, sizeof expected, c.failure, c.file.c_str());
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}
