// SPDX-License-Identifier: MIT
#include "core/io_error.hpp"
#include "disc_fixture.hpp"
#include "ui/disc_artwork.hpp"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// The disc maker's artwork replacing the built-in pictures is checked on a made disc, in a real
// window (disc_maker_test.sh); here, what the program does when it has none or a broken one.
TEST(DiscArtwork, WithoutArtworkOrWithABrokenFileTheBuiltInPicturesStay) {
    DiscFixture folder;
    const QImage builtIn(QStringLiteral(":/assets/background.bmp"));
    ASSERT_FALSE(builtIn.isNull());

    const auto absent = QString::fromStdString(folder.path("artwork.rcc").native());
    EXPECT_EQ(loadDiscArtwork(absent), std::nullopt);

    const auto broken =
        QString::fromStdString(folder.file("broken/artwork.rcc", std::string(4096, 'x')).native());
    try {
        loadDiscArtwork(broken);
        ADD_FAILURE() << "a broken file was taken";
    } catch (const core::IoError& e) {
        EXPECT_EQ(e.what(), "Cannot load the disc's artwork from \"" + broken.toStdString() +
                                "\": it is not a Qt resource file");
    }
    EXPECT_EQ(QImage(QStringLiteral(":/assets/background.bmp")), builtIn);
}

// Read as every file on the disc: nothing that hangs or has no end.
TEST(DiscArtwork, AFileThatIsNotAPlainFileOfASaneSizeIsReportedAndNotRead) {
    ::alarm(30); // a test that would hang fails instead
    DiscFixture folder;
    ASSERT_EQ(::mkfifo(folder.path("fifo.rcc").c_str(), 0644), 0);
    const auto sparse = folder.file("sparse.rcc", "qres");
    std::filesystem::resize_file(sparse, std::uintmax_t{4} << 30);
    folder.link("zero.rcc", "/dev/zero");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"fifo.rcc", "it is not a regular file"},
                 {"zero.rcc", "it is not a regular file"},
                 {"sparse.rcc", "it is larger than 16 MiB"}};
    for (const auto& c : cases) {
        const auto file = QString::fromStdString(folder.path(c.name).native());
        try {
            loadDiscArtwork(file);
            ADD_FAILURE() << c.name << " was taken";
        } catch (const core::IoError& e) {
            EXPECT_EQ(e.what(), "Cannot read file \"" + file.toStdString() + "\": " + c.reason);
        }
    }
    ::alarm(0);
}
