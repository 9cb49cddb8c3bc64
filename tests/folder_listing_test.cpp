#include "core/file_bytes.hpp"
#include "core/folder_listing.hpp"
#include "core/io_error.hpp"
#include "disc_fixture.hpp"

#include <gtest/gtest.h>

using Names = std::vector<std::string>;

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

    EXPECT_EQ(
        core::listFiles(disc.path("v"), "*.mpg"),
        (Names{"A.MPG", "b.mpg", "bad\xff.mpg", "c.Mpg", "link.mpg", "with blank; $(x).mpg"}));
    EXPECT_EQ(core::listFiles(disc.path("v"), "*.MPG"), core::listFiles(disc.path("v"), "*.mpg"));
    EXPECT_EQ(core::listFiles(disc.path("v"), "*.txt"), (Names{"notes.txt"}));
}

TEST(FolderListingTest, ListsSubfoldersWithoutHiddenOnes) {
    DiscFixture disc;
    disc.folder("r/beta");
    disc.folder("r/Alpha");
    disc.folder("r/.git");
    disc.file("r/file");
    EXPECT_EQ(core::listSubfolders(disc.path("r")), (Names{"Alpha", "beta"}));
    EXPECT_EQ(core::listSubfolders(disc.path("r/beta")), Names{});
}

TEST(FolderListingTest, AFolderThatCannotBeReadFailsNamingItAndTheReason) {
    DiscFixture disc;
    disc.file("plain");
    const struct {
        std::filesystem::path folder;
        const char* reason;
    } cases[] = {{disc.path("missing"), "No such file or directory"},
                 {disc.path("plain"), "Not a directory"}};
    for (const auto& c : cases) {
        try {
            core::listFiles(c.folder, "*.mpg");
            ADD_FAILURE() << "no failure for " << c.folder;
        } catch (const core::IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot open folder \"" + c.folder.string() + "\": " + c.reason);
        }
        EXPECT_THROW(core::listSubfolders(c.folder), core::IoError);
    }
}

TEST(FileBytesTest, ReadsWholeFilesAndNamesTheOnesItCannot) {
    DiscFixture disc;
    const std::string content(200000, 'x');
    EXPECT_EQ(core::readFileBytes(disc.file("big\xfe", content)), content);
    EXPECT_EQ(core::readFileBytes(disc.file("empty")), "");
    EXPECT_THROW(core::readFileBytes(disc.path("missing")), core::IoError);
    try {
        core::readFileBytes(disc.root());
        ADD_FAILURE();
    } catch (const core::IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read file \"" + disc.root().string() + "\": Is a directory");
    }
}
