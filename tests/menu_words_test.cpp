// SPDX-License-Identifier: MIT
#include "window_fixture.hpp"

#include <QTest>
#include <gtest/gtest.h>

namespace {

enum class Lit { Grey, Lime };

// The colour of a word read from the window's pixels: lime glyph pixels, or grey ones and no lime.
Lit colourOf(TForm1& form, TLabel* word) {
    const QImage image = form.grab(QRect(word->mapTo(&form, QPoint(0, 0)), word->size())).toImage();
    int lime = 0, grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xffffff;
            lime += p == 0x00ff00;
            grey += p == 0x808080;
        }
    EXPECT_TRUE((lime > 10) != (grey > 10)) << "lime " << lime << ", grey " << grey;
    return lime > 10 ? Lit::Lime : Lit::Grey;
}

class MenuWordsTest : public WindowTest {
protected:
    void SetUp() override {
        disc.folder("a");
        disc.folder("mpeg/li");
        open();
        ASSERT_TRUE(errors().isEmpty());
    }
    std::vector<Lit> colours() {
        return {colourOf(form(), form().Label4), colourOf(form(), form().Label3),
                colourOf(form(), form().Label1), colourOf(form(), form().Label2)};
    }
};

const auto G = Lit::Grey;
const auto L = Lit::Lime;

} // namespace

TEST_F(MenuWordsTest, AWordLightsUnderTheMouseAndTheBackgroundDimsThemAll) {
    EXPECT_EQ(colours(), (std::vector{G, G, G, G}));
    moveOver(form().Label1);
    EXPECT_EQ(colours(), (std::vector{G, G, L, G}));
    moveOver(form().Image2);
    EXPECT_EQ(colours(), (std::vector{G, G, G, G}));
}

TEST_F(MenuWordsTest, OnlyTheBackgroundDimsTheWords) {
    // Jumping from word to word leaves both lit.
    moveOver(form().Label4);
    moveOver(form().Label2);
    EXPECT_EQ(colours(), (std::vector{L, G, G, L}));
    // The logo, the card and leaving the window change nothing.
    moveOver(form().Image1);
    moveOver(form().Image3);
    QTest::mouseMove(&form(), QPoint(-20, -20));
    QTest::qWait(20);
    EXPECT_EQ(colours(), (std::vector{L, G, G, L}));
}
