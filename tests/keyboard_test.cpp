// SPDX-License-Identifier: MIT
#include "platform/focus_frame.hpp"
#include "recording_program.hpp"
#include "window_fixture.hpp"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What a key press ran, as a user would see it.
enum class Ran { Nothing, FileManager, Browser, Card, Player, Exit };

// Maps each Ran to words so that a failing EXPECT_STREQ prints what ran instead of an enum number;
// "?" is reached only for a value outside the six enumerators.
const char* nameOf(Ran ran) {
    switch (ran) {
    case Ran::Nothing:
        return "nothing";
    case Ran::FileManager:
        return "the file manager";
    case Ran::Browser:
        return "the browser";
    case Ran::Card:
        return "the card";
    case Ran::Player:
        return "the player";
    case Ran::Exit:
        return "the end";
    }
    return "?";
}

// One row of the key table: the state before the key (browser open or not, and the control holding
// the focus, found by its objectName), the key with its modifiers, and the outcome the row
// expects.
struct KeyCase {
    bool browser;      // the browser is open before the key
    const char* focus; // the control with the focus, by name
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Ran ran;
};

class KeyboardTest : public WindowTest {
protected:
    // Each test starts with a folder "a", one video in mpeg/li and a subfolder beside it; the
    // keyboard tests select "clip.mpg" from this content.
    void SetUp() override {
        disc.folder("a");
        disc.file("mpeg/li/clip.mpg");
        disc.folder("mpeg/li/sub");
    }
    // Opens the window, active, so keys reach the focused control as a user's keys do.
    void openActive() {
        open();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to the window, and Qt hands it to the focus widget; processing events
        // afterwards lets any work queued by the key run before the test looks at the result.
        QTest::keyClick(form().windowHandle(), key, modifiers);
        QApplication::processEvents();
    }
    QString focused() const {
        // Returns "(none)" rather than an empty name when nothing has focus, so a failed
        // comparison with an expected name shows that case plainly.
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("(none)");
    }

    DiscFixture outside;
};

} // namespace

// Each row gets a fresh window, freshly recording programs and its own records folder, so nothing
// from one row can be counted in the next.
TEST_F(KeyboardTest, EachKeyOnTheFocusedControlRunsWhatAClickRuns) {
    const KeyCase cases[] = {
        {false, "Label4", Qt::Key_Return, {}, Ran::FileManager},
        {false, "Label4", Qt::Key_Space, {}, Ran::FileManager},
        {false, "Label3", Qt::Key_Return, {}, Ran::Browser},
        {false, "Label3", Qt::Key_Enter, Qt::KeypadModifier, Ran::Browser},
        {true, "Label3", Qt::Key_Space, {}, Ran::Card},
        {true, "Label1", Qt::Key_Return, {}, Ran::Player},
        {false, "Label1", Qt::Key_Space, {}, Ran::Player}, // the selection survives the card
        {false, "Label2", Qt::Key_Return, {}, Ran::Exit},
        {false, "Label2", Qt::Key_Space, {}, Ran::Exit},
        {false, "Form1", Qt::Key_Escape, {}, Ran::Exit},
        {false, "Label4", Qt::Key_Escape, {}, Ran::Exit},
        {true, "flb2", Qt::Key_Escape, {}, Ran::Card},
        {true, "DLB", Qt::Key_Escape, {}, Ran::Card},
        {true, "Label1", Qt::Key_Escape, {}, Ran::Card},
        {true, "flb2", Qt::Key_Return, {}, Ran::Player},
        {false, "Label4", Qt::Key_A, {}, Ran::Nothing},
        {false, "Label1", Qt::Key_Delete, {}, Ran::Nothing},
        {false, "Form1", Qt::Key_Return, {}, Ran::Nothing},
    };
    int index = 0;
    for (const KeyCase& c : cases) {
        // On failure the trace names the row's index, focus and key in hex, e.g. "case 3: Label3,
        // key 0x1000005".
        SCOPED_TRACE(::testing::Message()
                     << "case " << index << ": " << c.focus << ", key 0x" << std::hex << c.key);
        // index is increased here, so each row records into runs0, runs1 and so on.
        const auto records = outside.path("runs" + std::to_string(index++));
        RecordingProgram player(disc.path("MPEG/DMPEG"), records / "player");
        RecordingProgram opener(outside.path("bin/xdg-open"), records / "opener");
        // Putting outside/bin on the search path makes "xdg-open" resolve to the recording opener.
        PathScope path(outside.path("bin"), false);
        openActive();
        // Every row selects the clip first, so PLAY always has a video to start.
        selectEntry(*form().flb2, "clip.mpg");
        if (c.browser)
            click(form().Label3);
        // QObject::findChild searches only the children, never the form itself, so "Form1" is
        // matched by name here.
        QWidget* target =
            c.focus == QStringLiteral("Form1") ? &form() : form().findChild<QWidget*>(c.focus);
        ASSERT_NE(target, nullptr);
        target->setFocus(Qt::TabFocusReason);
        // Fails here if the focus did not land, so a focus problem is not reported as a wrong
        // outcome.
        ASSERT_EQ(focused(), c.focus);

        press(c.key, c.modifiers);
        // Only the program the row expects is waited for, since programs start asynchronously;
        // otherwise a hidden window means EXIT, and a change in DLB's visibility means the browser
        // was opened or closed. For {true, "DLB", Escape, Card}, DLB is hidden afterwards, false
        // differs from true, and ran becomes Card.
        Ran ran = Ran::Nothing;
        if (c.ran == Ran::Player)
            ran = player.waitForRuns(1) ? Ran::Player : Ran::Nothing;
        else if (c.ran == Ran::FileManager)
            ran = opener.waitForRuns(1) ? Ran::FileManager : Ran::Nothing;
        else if (!form().isVisible())
            ran = Ran::Exit;
        else if (form().DLB->isVisible() != c.browser)
            ran = c.browser ? Ran::Card : Ran::Browser;
        EXPECT_STREQ(nameOf(ran), nameOf(c.ran));
        // Rows expecting nothing wait 100 ms so that a program starting late still shows up in the
        // counts below.
        QTest::qWait(c.ran == Ran::Nothing ? 100 : 0);
        // Nothing else ran: one program at most, and none when none was expected.
        EXPECT_EQ(player.runs().size(), c.ran == Ran::Player ? 1u : 0u);
        EXPECT_EQ(opener.runs().size(), c.ran == Ran::FileManager ? 1u : 0u);
        EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
        if (c.key == Qt::Key_Escape && c.ran == Ran::Card) { // back on the word that returns
            EXPECT_EQ(focused(), "Label3");
        }
        // Destroys this row's window; the next row opens a new one through openActive.
        window.reset();
    }
}

// With another.mpg and clip.mpg listed, the first Down selects index 0 and the second index 1;
// Return plays index 1, which must be clip.mpg, and the browser closes, leaving Label3's caption
// at VIEW.
TEST_F(KeyboardTest, TheFirstDownSelectsTheFirstVideoAndEnterPlaysIt) {
    disc.file("mpeg/li/another.mpg");
    RecordingProgram player(disc.path("MPEG/DMPEG"), outside.path("runs"));
    openActive();
    click(form().Label3);
    form().flb2->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    EXPECT_TRUE(form().flb2->Selected(0));
    press(Qt::Key_Down);
    EXPECT_TRUE(form().flb2->Selected(1));
    press(Qt::Key_Return);
    ASSERT_TRUE(player.waitForRuns(1));
    EXPECT_EQ(player.runs()[0].arguments[1], disc.path("mpeg/li/clip.mpg").native());
    EXPECT_EQ(form().Label3->Caption(), "VIEW");
}

// Five Tabs end on Image1, two more wrap round to Label4 and then Label3, where Return opens the
// browser. The two lists then follow Label3 in the order, and Shift+Tab walks the same ring
// backwards from Label3.
TEST_F(KeyboardTest, TabGoesThroughTheWordsAndTheShownLists) {
    openActive();
    // Nothing is marked until the user presses Tab.
    EXPECT_EQ(focused(), "Form1");
    QStringList order;
    for (int i = 0; i < 5; ++i) {
        press(Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{"Label4", "Label3", "Label1", "Label2", "Image1"}));

    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Return); // VIEW
    ASSERT_TRUE(form().DLB->isVisible());
    order.clear();
    for (int i = 0; i < 7; ++i) {
        press(Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order,
              (QStringList{"DLB", "flb2", "Label1", "Label2", "Image1", "Label4", "Label3"}));
    order.clear();
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{"Label4", "Image1", "Label2", "Label1"}));
}

TEST_F(KeyboardTest, TheFocusMarkIsWhiteAndTheHoverColourStaysLime) {
    openActive();
    // The word with the frame around it.
    auto count = [&](TLabel* word, QRgb colour) {
        // The grab is widened by FocusFrame::Margin on every side, so a frame drawn around the
        // word falls inside the counted image.
        const int m = FocusFrame::Margin;
        const QImage image =
            form()
                .grab(
                    QRect(word->mapTo(&form(), QPoint(0, 0)), word->size()).adjusted(-m, -m, m, m))
                .toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    };
    EXPECT_EQ(count(form().Label3, 0xffffff), 0);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "Label3");
    // More than 20 white pixels shows a frame, not a stray pixel.
    EXPECT_GT(count(form().Label3, 0xffffff), 20);
    EXPECT_EQ(count(form().Label3, 0x00ff00), 0); // focus does not light the word
    EXPECT_EQ(count(form().Label4, 0xffffff), 0);

    // Hover adds lime while the white frame stays; Tabbing away removes only the frame.
    moveOver(form().Label3);
    EXPECT_GT(count(form().Label3, 0x00ff00), 20);
    EXPECT_GT(count(form().Label3, 0xffffff), 20);
    press(Qt::Key_Tab);
    EXPECT_EQ(count(form().Label3, 0xffffff), 0);
    EXPECT_GT(count(form().Label3, 0x00ff00), 20); // the hover rule alone dims it
}

// For each key, the speed after the key must equal the speed the matching mouse button gives from
// the same start, and the key must reset FrameIndex.
TEST_F(KeyboardTest, TheLogoTakesTheSpeedFromTheKeysAsFromTheMouseButtons) {
    struct SpeedCase {
        Qt::Key key;
        Qt::MouseButton same; // the button the key stands for
    };
    const SpeedCase cases[] = {
        {Qt::Key_Minus, Qt::LeftButton},  {Qt::Key_Left, Qt::LeftButton},
        {Qt::Key_Down, Qt::LeftButton},   {Qt::Key_Plus, Qt::RightButton},
        {Qt::Key_Right, Qt::RightButton}, {Qt::Key_Up, Qt::RightButton},
    };
    openActive();
    form().Image1->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), "Image1");
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key 0x" << std::hex << c.key);
        // Each start value is compared on its own, so the key has to agree with the mouse at every
        // one of them.
        for (const int start : {0, 4, 5, 20}) {
            FrameStep = start;
            click(form().Image1, c.same);
            const int byMouse = FrameStep;
            FrameStep = start;
            // Set to 300 before the key so that the check of 0 below proves the key reset it.
            FrameIndex = 300;
            press(c.key);
            EXPECT_EQ(FrameStep, byMouse) << "from " << start;
            EXPECT_EQ(FrameIndex, 0);
        }
    }
    EXPECT_EQ(focused(), "Image1"); // the arrows do not move the focus away
    press(Qt::Key_Escape);          // nor do the logo's keys take Escape
    EXPECT_FALSE(form().isVisible());
}
