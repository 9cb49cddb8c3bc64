// SPDX-License-Identifier: MIT
#include "window_fixture.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

QImage asArgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether `part` of the grabbed window shows `picture` from its top-left.
bool shows(const QImage& window, const QRect& part, const QImage& picture) {
    return asArgb(window.copy(part)) == asArgb(picture.copy(0, 0, part.width(), part.height()));
}

int countColour(const QImage& image, const QRect& part, QRgb colour) {
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

class LayoutTest : public WindowTest {
protected:
    void SetUp() override {
        disc.folder("a");
        disc.file("mpeg/li/x.mpg");
        open(); // with no tick, the logo square stays black
        ASSERT_TRUE(errors().isEmpty());
        grabbed = form().grab().toImage();
    }
    QImage grabbed;
};

} // namespace

TEST_F(LayoutTest, IsAFixedFramelessCentredWindow) {
    EXPECT_EQ(form().size(), QSize(461, 351));
    EXPECT_EQ(form().minimumSize(), form().maximumSize());
    EXPECT_TRUE(form().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form().frameGeometry(), form().geometry());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form().pos(),
              QPoint(area.x() + (area.width() - 461) / 2, area.y() + (area.height() - 351) / 2));
}

TEST_F(LayoutTest, ShowsTheArtworkAtItsPlaces) {
    ASSERT_EQ(grabbed.size(), QSize(461, 351));
    const QImage background(QStringLiteral(":/assets/background.bmp"));
    const QImage credits(QStringLiteral(":/assets/credits.bmp"));
    ASSERT_EQ(background.size(), QSize(448, 336));
    ASSERT_EQ(credits.size(), QSize(129, 187));

    // The title area of the background, uncovered, at 7,7 of the window.
    EXPECT_TRUE(shows(grabbed.copy(7, 7, 447, 337), QRect(160, 10, 287, 150),
                      background.copy(160, 10, 287, 150)));
    // The credits card at 24,136, its last three rows cut off.
    EXPECT_TRUE(shows(grabbed, QRect(24, 136, 129, 184), credits));
    // The logo square at 10,10: black, with no frame loaded yet.
    EXPECT_EQ(countColour(grabbed, QRect(10, 10, 105, 105), qRgb(0, 0, 0)), 105 * 105);
    EXPECT_NE(countColour(grabbed, QRect(9, 9, 107, 1), qRgb(0, 0, 0)), 107);
    // The lowest row inside the bevels is the panel colour: the picture is one row short.
    EXPECT_EQ(grabbed.pixelColor(100, 343), form().palette().color(QPalette::Button));
}

TEST_F(LayoutTest, ShowsFourGreyWordsAndNoLists) {
    EXPECT_FALSE(form().flb1->isVisible());
    EXPECT_FALSE(form().flb2->isVisible());
    EXPECT_FALSE(form().DLB->isVisible());
    EXPECT_TRUE(form().Panel3->isVisible());

    const struct {
        TLabel* label;
        QPoint place;
        QSize size;
        QString caption;
    } words[] = {{form().Label4, {394, 177}, {18, 16}, "CD"},
                 {form().Label3, {389, 217}, {34, 16}, "VIEW"},
                 {form().Label1, {389, 262}, {34, 16}, "PLAY"},
                 {form().Label2, {391, 302}, {29, 16}, "EXIT"}};
    for (const auto& w : words) {
        EXPECT_EQ(w.label->Caption(), w.caption);
        EXPECT_EQ(w.label->mapTo(&form(), QPoint(0, 0)), w.place) << w.caption.toStdString();
        // Sized to the caption: Liberation Sans rounds a pixel differently from the face the
        // layout was drawn with.
        EXPECT_NEAR(w.label->width(), w.size.width(), 1) << w.caption.toStdString();
        EXPECT_NEAR(w.label->height(), w.size.height(), 1) << w.caption.toStdString();
        const QRect glyphs(w.place, w.label->size());
        EXPECT_GT(countColour(grabbed, glyphs, qRgb(128, 128, 128)), 20) << w.caption.toStdString();
        EXPECT_EQ(countColour(grabbed, glyphs, qRgb(0, 255, 0)), 0);
    }
}
