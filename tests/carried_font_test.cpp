// SPDX-License-Identifier: MIT
// The carried face for the menu words. This binary runs with a fontconfig set-up that has no
// fonts at all (see tests/CMakeLists.txt), as on a system lacking any face with Arial's metrics.
#include "ui/carried_font.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

QFontInfo menuWordFace() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    return QFontInfo(font);
}

} // namespace

TEST(CarriedFont, AMissingFileLeavesTheFallback) {
    EXPECT_FALSE(registerCarriedFont(QStringLiteral("/nonexistent/LiberationSans-Bold.ttf")));
    EXPECT_NE(menuWordFace().family(), QStringLiteral("Liberation Sans"));
}

TEST(CarriedFont, ServesArialWhereTheSystemHasNoSuchFace) {
    ASSERT_TRUE(registerCarriedFont(QStringLiteral(CARRIED_FONT)));
    EXPECT_EQ(menuWordFace().family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(menuWordFace().bold());
    // Once there, the system has the face: a second call adds nothing.
    EXPECT_FALSE(registerCarriedFont(QStringLiteral(CARRIED_FONT)));
}
