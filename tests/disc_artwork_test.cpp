// SPDX-License-Identifier: MIT
#include "core/io_error.hpp"
#include "disc_fixture.hpp"
#include "ui/disc_artwork.hpp"

#include <QImage>
#include <gtest/gtest.h>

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
