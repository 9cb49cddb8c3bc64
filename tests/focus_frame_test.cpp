// SPDX-License-Identifier: MIT
// Run at each scale factor of the table in CMakeLists.txt (QT_SCALE_FACTOR), and at 1 with the
// other widget tests.
#include "platform/focus_frame.hpp"
#include "window_fixture.hpp"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The device pixels of the window that differ between two grabs.
QList<QPoint> changed(const QImage& before, const QImage& after) {
    // Both grabs must be the same size; the scan runs over the first one's dimensions.
    QList<QPoint> points;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                points << QPoint(x, y);
    return points;
}

// `box` (logical, in the window) in device pixels, rounded outwards.
QRect onDevice(const QRect& box, qreal scale) {
    // Rounding outwards keeps partly covered device pixels. At scale 1.5, a box with left 3 and
    // width 10 gives floor(4.5) = 4 and ceil(19.5) = 20, so device columns 4 to 19. The minus one
    // is needed because a QRect's right and bottom edges are inclusive.
    const int left = static_cast<int>(std::floor(box.left() * scale));
    const int top = static_cast<int>(std::floor(box.top() * scale));
    const int right = static_cast<int>(std::ceil((box.left() + box.width()) * scale));
    const int bottom = static_cast<int>(std::ceil((box.top() + box.height()) * scale));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// How much of each side of `frame` (device pixels) the changed points draw, as the share of the
// side's length covered by points within `band` pixels of that side (and inside `frame`).
struct Sides {
    // Each field is a share from 0 to 1 of that side's length.
    double top = 0, bottom = 0, left = 0, right = 0;
};

// Coordinates go into sets, so several points in the band at one x (or y) count once. A point near
// a corner counts for two sides, and points outside frame are ignored.
Sides sidesOf(const QList<QPoint>& points, const QRect& frame, int band) {
    QSet<int> top, bottom, left, right;
    for (const QPoint& p : points) {
        if (!frame.contains(p))
            continue;
        if (p.y() < frame.top() + band)
            top << p.x();
        if (p.y() > frame.bottom() - band)
            bottom << p.x();
        if (p.x() < frame.left() + band)
            left << p.y();
        if (p.x() > frame.right() - band)
            right << p.y();
    }
    // Top and bottom shares divide by the frame's width, left and right by its height.
    const double w = frame.width(), h = frame.height();
    return {top.size() / w, bottom.size() / w, left.size() / h, right.size() / h};
}

void expectWhole(const Sides& s) {
    // A dotted line covers about half of its side; a side lost to rounding covers nothing.
    EXPECT_GT(s.top, 0.4);
    EXPECT_GT(s.bottom, 0.4);
    EXPECT_GT(s.left, 0.4);
    EXPECT_GT(s.right, 0.4);
}

class FocusFrameTest : public WindowTest {
protected:
    // The window is activated and waited on, because focus frames are drawn only in an active
    // window. The device pixel ratio is read afterwards, since the window's screen decides it.
    void SetUp() override {
        disc.folder("a");
        disc.file("mpeg/li/clip.mpg");
        disc.file("mpeg/li/other.mpg");
        disc.folder("mpeg/empty");
        open();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        scale = form().devicePixelRatioF();
    }
    QImage grab() {
        // Pending repaints are run first, so the grab shows the latest focus state; the conversion
        // gives both grabs one pixel format for comparison.
        QApplication::processEvents();
        return form().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRect inWindow(const QWidget* widget, const QRect& box) const {
        // Only the top-left corner is mapped; the size stays in the widget's logical units.
        return QRect(widget->mapTo(&form(), box.topLeft()), box.size());
    }

    qreal scale = 1;
};

} // namespace

TEST_F(FocusFrameTest, AWordsFrameIsWholeAndClearOfItsLetters) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    // The band is the frame margin in device pixels, rounded up so a fractional scale never
    // narrows it.
    const int band = static_cast<int>(std::ceil(FocusFrame::Margin * scale));
    for (TLabel* word : {form().Label4, form().Label3, form().Label1, form().Label2}) {
        SCOPED_TRACE(word->Caption().toStdString());
        // Focus is parked on the form, so the only change between the grabs is the word gaining
        // focus.
        form().setFocus();
        const QImage before = grab();
        word->setFocus(Qt::TabFocusReason);
        const QList<QPoint> frame = changed(before, grab());
        const QRect letters = onDevice(inWindow(word, word->rect()), scale);
        // Every changed pixel must lie in the ring between the letters and the letters grown by
        // the band on each side.
        const QRect around = letters.adjusted(-band, -band, band, band);
        for (const QPoint& p : frame) {
            EXPECT_FALSE(letters.contains(p)) << "on the letters at " << p.x() << "," << p.y();
            EXPECT_TRUE(around.contains(p)) << "far from the word at " << p.x() << "," << p.y();
        }
        expectWhole(sidesOf(frame, around, band));
    }
}

TEST_F(FocusFrameTest, AListRowsFrameIsWholeAndAnEmptyListShowsItsFocus) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    // Clicking the third word opens the browser, whose file list is flb2.
    click(form().Label3);
    TFileListBox& videos = *form().flb2;
    videos.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&videos, Qt::Key_Down);
    ASSERT_TRUE(videos.Selected(0));
    const QImage focused = grab();
    // The row stays selected when focus moves away, so the difference between the two grabs is the
    // focus frame alone, kept to the row's rectangle.
    form().Label1->setFocus(Qt::TabFocusReason); // the row stays selected, without the focus
    const QImage unfocused = grab();
    const QRect row = onDevice(
        inWindow(videos.viewport(), videos.visualRect(videos.model()->index(0, 0))), scale);
    QList<QPoint> frame;
    for (const QPoint& p : changed(unfocused, focused))
        if (row.contains(p))
            frame << p;
    // Frame pixels must stay within two logical pixels of the row's edges, scaled to device
    // pixels.
    const int band = static_cast<int>(std::ceil(2 * scale));
    for (const QPoint& p : frame)
        EXPECT_FALSE(row.adjusted(band, band, -band, -band).contains(p))
            << "inside the row at " << p.x() << "," << p.y();
    expectWhole(sidesOf(frame, row, band));

    // Switching the folder list to an empty folder empties the file list, whose focus must then be
    // drawn around the whole viewport.
    form().DLB->SetDirectory(disc.path("mpeg/empty"));
    ASSERT_EQ(videos.Count(), 0);
    const QImage empty = grab();
    videos.setFocus(Qt::TabFocusReason);
    const QRect view = onDevice(inWindow(videos.viewport(), videos.viewport()->rect()), scale);
    expectWhole(sidesOf(changed(empty, grab()), view, band));
}

TEST_F(FocusFrameTest, TheWindowLiesInTheScreensFreeAreaCentredAsFarAsItFits) {
    const QRect area = form().screen()->availableGeometry();
    const QRect window = form().frameGeometry();
    SCOPED_TRACE(::testing::Message()
                 << "scale " << scale << ", area " << area.width() << "x" << area.height());
    // The window must not start above or left of the free area. It must be centred within a pixel
    // only on an axis where it fits.
    EXPECT_GE(window.left(), area.left());
    EXPECT_GE(window.top(), area.top());
    if (area.width() >= window.width()) {
        EXPECT_LE(std::abs(window.center().x() - area.center().x()), 1);
    }
    if (area.height() >= window.height()) {
        EXPECT_LE(std::abs(window.center().y() - area.center().y()), 1);
    }
}
