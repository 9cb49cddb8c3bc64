// SPDX-License-Identifier: MIT
#include "window_fixture.hpp"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

constexpr unsigned Red = 0xff0000, Blue = 0x0000ff, Green = 0x00ff00;

QRgb logoPixel(TForm1& form, int x, int y) {
    return form.grab(QRect(10, 10, 105, 105)).toImage().pixel(x, y) & 0xffffff;
}

QImage logo(TForm1& form) {
    return form.grab(QRect(10, 10, 105, 105)).toImage().convertToFormat(QImage::Format_RGB32);
}

class LogoTest : public WindowTest {
protected:
    void start() {
        disc.folder("mpeg/li");
        open();
    }
    // Frames red, unreadable, blue, and a cycle that steps one frame a tick from the first.
    void startOnRedBadBlue() {
        disc.bmp("a/f0.bmp", 105, 105, Red);
        disc.file("a/f1.bmp", "BM not really a picture");
        disc.bmp("a/f2.bmp", 105, 105, Blue);
        start();
        FrameStep = 1;
        FrameIndex = -1;
    }
};

} // namespace

TEST_F(LogoTest, ShowsFramesCentredAndCutToTheSquare) {
    disc.bmp("a/f0.bmp", 50, 50, Red);
    disc.bmp("a/f1.bmp", 300, 300, Blue);
    disc.bmp("a/f2.bmp", 104, 104, Green);
    start();
    FrameStep = 1;
    FrameIndex = -1;

    tick(form()); // 50 x 50 at (105 - 50) / 2 = 27, black around
    EXPECT_EQ(logoPixel(form(), 27, 27), Red);
    EXPECT_EQ(logoPixel(form(), 76, 76), Red);
    EXPECT_EQ(logoPixel(form(), 26, 26), 0u);
    EXPECT_EQ(logoPixel(form(), 77, 77), 0u);

    tick(form()); // larger: cut to the square
    QImage blue(105, 105, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    EXPECT_EQ(logo(form()), blue);

    tick(form()); // (105 - 104) / 2 truncates to 0: the last column stays black
    EXPECT_EQ(logoPixel(form(), 0, 0), Green);
    EXPECT_EQ(logoPixel(form(), 103, 103), Green);
    EXPECT_EQ(logoPixel(form(), 104, 50), 0u);
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(LogoTest, BadFramesAreReportedOnceAndTheCycleGoesOn) {
    startOnRedBadBlue();

    tick(form());
    EXPECT_EQ(logoPixel(form(), 50, 50), Red);
    tick(form()); // corrupt: the previous frame stays
    EXPECT_EQ(logoPixel(form(), 50, 50), Red);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(
        errors()[0].startsWith(QStringLiteral("One of the disc's logo pictures cannot be shown.\n"
                                              "Cannot read picture \"%1\"")
                                   .arg(QString::fromStdString(disc.path("a/f1.bmp").string()))))
        << errors()[0].toStdString();
    tick(form());
    EXPECT_EQ(logoPixel(form(), 50, 50), Blue);

    // Positions 3 to 719 have no frame; the cycle still wraps back to the first.
    tick(form(), 717);
    EXPECT_EQ(FrameIndex, -1);
    tick(form());
    EXPECT_EQ(logoPixel(form(), 50, 50), Red);
    EXPECT_EQ(errors().size(), 1);
}

// Minimised or on another desktop, a tick moves the cycle on but reads and draws nothing; seen
// again, the window shows the frame the cycle has reached.
TEST_F(LogoTest, AWindowNotSeenReadsNoFramesAndCatchesUpWhenSeenAgain) {
    startOnRedBadBlue();
    tick(form());

    form().hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form().Exposed(); }));
    tick(form(), 2); // past the bad frame, which is never read
    EXPECT_EQ(FrameIndex, 2);
    EXPECT_EQ(logoPixel(form(), 50, 50), Red);
    window->show();
    EXPECT_EQ(logoPixel(form(), 50, 50), Blue);
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(LogoTest, StaysBlackWhenStartUpFailed) {
    disc.bmp("x/f0.bmp", 105, 105, Red); // no "a": start-up stops, the animation stays off
    open();
    ASSERT_EQ(errors().size(), 1);
    ASSERT_FALSE(AnimationOn);
    const QImage before = logo(form());

    tick(form(), 3);
    QTest::mouseClick(form().Image1, Qt::RightButton);
    tick(form(), 3);
    EXPECT_EQ(logo(form()), before);
    EXPECT_EQ(logoPixel(form(), 50, 50), 0u);
    EXPECT_EQ(FrameStep, 10); // the press still counts, with nothing to see
    EXPECT_EQ(errors().size(), 1);
}

TEST_F(LogoTest, PressesOnTheLogoChangeTheSpeed) {
    for (int i = 0; i < 30; ++i)
        disc.bmp(QStringLiteral("a/f%1.bmp").arg(i, 2, 10, QChar('0')).toStdString(), 4, 4,
                 static_cast<unsigned>(i * 8));
    start();
    QTest::mouseClick(form().Image1, Qt::RightButton); // 5 -> 10
    EXPECT_EQ(FrameStep, 10);
    EXPECT_EQ(FrameIndex, 0);
    // A double click, as the window system delivers it: a press, then a double-click event.
    QTest::mouseClick(form().Image1, Qt::LeftButton);
    QTest::mouseDClick(form().Image1, Qt::LeftButton);
    EXPECT_EQ(FrameStep, 4);
    FrameIndex = 7;
    QTest::mouseClick(form().Image1, Qt::MiddleButton);
    EXPECT_EQ(FrameStep, 4);
    EXPECT_EQ(FrameIndex, 0);
}

TEST_F(LogoTest, TheHintShowsOnTheLogoOnly) {
    disc.bmp("a/f0.bmp", 105, 105, Red);
    start();
    const QString hint = QStringLiteral("Left-->Slow down; Right-->Speed up ...");
    // The logo last: a tip once shown takes a while to go.
    for (QWidget* w : std::initializer_list<QWidget*>{form().Image2, form().Image3, form().Label1,
                                                      form().Panel1, form().Image1}) {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(w, &help);
        const bool onLogo = w == form().Image1;
        EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == hint, onLogo)
            << w->objectName().toStdString();
    }
}

namespace {
// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};
} // namespace

TEST_F(LogoTest, ATickRepaintsTheLogoSquareOnly) {
    disc.bmp("a/f0.bmp", 105, 105, Red);
    disc.bmp("a/f1.bmp", 105, 105, Blue);
    start();
    FrameStep = 1;
    FrameIndex = -1;
    QTest::qWait(50);
    PaintCounter logo(form().Image1), background(form().Image2), card(form().Image3);
    tick(form());
    EXPECT_TRUE(QTest::qWaitFor([&] { return logo.paints > 0; }));
    tick(form());
    QTest::qWait(50);
    EXPECT_EQ(background.paints, 0);
    EXPECT_EQ(card.paints, 0);
}
