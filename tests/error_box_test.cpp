// SPDX-License-Identifier: MIT
#include "platform/error_box.hpp"
#include "window_fixture.hpp"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Whether `inner` is centred on `outer`, to the pixel.
bool centredOver(const QRect& inner, const QRect& outer) {
    // The centres are compared in floating point, so odd sizes give half-pixel centres, and a
    // difference of up to one pixel on each axis is allowed for rounding.
    const QPointF offset = QRectF(inner).center() - QRectF(outer).center();
    return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

// Shows `box` without its own event loop, so the test can look at it.
void showBox(ErrorBox& box) {
    // The box is shown without being modal, and the wait for exposure lets its geometry settle
    // before it is measured.
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
}

class ErrorBoxTest : public WindowTest {
protected:
    // Folders "a" and "mpeg/li" are enough for the window to open without a start-up failure.
    void SetUp() override {
        disc.folder("a");
        disc.folder("mpeg/li");
    }
};

} // namespace

TEST_F(ErrorBoxTest, SaysTheViewersWordsFirstUnderTheProgramsName) {
    open();
    // The message is split at its newline: "The disc's logo pictures are missing." becomes the
    // text and the folder failure becomes the informative text.
    ErrorBox box("discfront", "The disc's logo pictures are missing.\nCannot open folder \"/x/a\"",
                 &form());
    showBox(box);
    EXPECT_EQ(box.windowTitle(), "discfront");
    EXPECT_EQ(box.text(), "The disc's logo pictures are missing.");
    EXPECT_EQ(box.informativeText(), "Cannot open folder \"/x/a\"");
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Centred over the window, not above it.
    EXPECT_TRUE(centredOver(box.frameGeometry(), form().geometry()));
    EXPECT_EQ(box.screen(), form().screen());
}

TEST_F(ErrorBoxTest, ABoxBeforeTheWindowShowsSitsWhereTheWindowWillOpen) {
    // The window is built but not yet shown, so the box is placed against the geometry the window
    // will take, and showing the window afterwards must not move it.
    window = std::make_unique<Window>(disc.root());
    ErrorBox box("discfront", "Words.\nDetail", &form());
    showBox(box);
    const QRect planned = form().geometry();
    EXPECT_TRUE(centredOver(box.frameGeometry(), planned));
    box.close();
    window->show();
    EXPECT_EQ(form().geometry(), planned);
}

TEST_F(ErrorBoxTest, AFailureWithoutWordsOfItsOwnGetsGeneralOnes) {
    open();
    // An exception thrown from an event handler is caught and recorded: its what() becomes the
    // detail, under general words.
    dispatchEvent(form().Label1, [] { throw std::out_of_range("List index out of bounds (3)"); });
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors()[0], "Something went wrong.\nList index out of bounds (3)");
}
