// SPDX-License-Identifier: MIT
#include "window_fixture.hpp"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The folder rows a screen reader hears described as open.
QStringList openFolders(QAbstractItemView& list) {
    // Reads the description each row gives for the accessibility role and keeps the text of rows
    // described exactly as "Open folder".
    QStringList open;
    for (int i = 0; i < list.model()->rowCount(); ++i) {
        const QModelIndex row = list.model()->index(i, 0);
        if (row.data(Qt::AccessibleDescriptionRole) == "Open folder")
            open << row.data().toString();
    }
    return open;
}

enum class Panel { Card, Browser };

// The card needs Panel3 shown, both lists hidden and the caption VIEW; the browser needs the
// reverse with HIDE. Any other mix fails the expectation and is reported as the browser.
Panel panelOf(TForm1& form) {
    const bool card = form.Panel3->isVisible() && !form.DLB->isVisible() &&
                      !form.flb2->isVisible() && form.Label3->Caption() == "VIEW";
    const bool browser = !form.Panel3->isVisible() && form.DLB->isVisible() &&
                         form.flb2->isVisible() && form.Label3->Caption() == "HIDE";
    EXPECT_TRUE(card != browser) << "a mixed panel";
    return card ? Panel::Card : Panel::Browser;
}

class BrowserTest : public WindowTest {
protected:
    // Two videos in mpeg/li, one with an upper-case extension in mpeg/more, and mpeg/empty holding
    // no video, only a text file.
    void SetUp() override {
        disc.folder("a");
        disc.file("mpeg/li/one.mpg");
        disc.file("mpeg/li/two.mpg");
        disc.file("mpeg/more/three.MPG");
        disc.file("mpeg/empty/notes.txt");
        open();
        ASSERT_TRUE(errors().isEmpty());
    }
};

} // namespace

TEST_F(BrowserTest, ViewHideAndTheCardSwitchThePanel) {
    EXPECT_EQ(panelOf(form()), Panel::Card);
    click(form().Label3);
    EXPECT_EQ(panelOf(form()), Panel::Browser);
    click(form().Label3);
    EXPECT_EQ(panelOf(form()), Panel::Card);

    // Hovering over Image3 at (60, 90) opens the browser, so the test waits for it instead of
    // checking once.
    QTest::mouseMove(form().Image3, QPoint(60, 90));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelOf(form()) == Panel::Browser; }));
    click(form().Label3);

    // A double click on VIEW runs it once: the browser stays open.
    click(form().Label3);
    // After the click that opened the browser, the double click and its release must still leave
    // it open.
    QTest::mouseDClick(form().Label3, Qt::LeftButton);
    QTest::mouseRelease(form().Label3, Qt::LeftButton);
    EXPECT_EQ(panelOf(form()), Panel::Browser);

    // The caption alone decides: anything but "VIEW" closes.
    click(form().Label3);
    // The lower-case caption is not VIEW, so the click closes the browser and puts VIEW back.
    form().Label3->SetCaption("view");
    click(form().Label3);
    EXPECT_EQ(form().Label3->Caption(), "VIEW");
    EXPECT_FALSE(form().flb2->isVisible());
}

TEST_F(BrowserTest, TheVideoListFollowsTheDirectoryListAndBothSurviveClosing) {
    // At start the two lists disagree; opening the browser changes neither.
    click(form().Label3);
    // The directory list starts at the disc root while the video list shows mpeg/li.
    EXPECT_EQ(form().DLB->Directory(), disc.root());
    EXPECT_EQ(entries(*form().flb2), (QStringList{"one.mpg", "two.mpg"}));

    form().DLB->SetDirectory(disc.path("mpeg/more"));
    // Setting the directory list moves the video list with it, and the upper-case .MPG is listed.
    EXPECT_EQ(entries(*form().flb2), (QStringList{"three.MPG"}));
    form().flb2->SetItemIndex(0);

    click(form().Label3);
    click(form().Label3);
    EXPECT_EQ(form().DLB->Directory(), disc.path("mpeg/more"));
    EXPECT_EQ(form().flb2->Directory(), disc.path("mpeg/more"));
    EXPECT_TRUE(form().flb2->Selected(0));

    form().DLB->SetDirectory(disc.path("mpeg/empty"));
    // A folder holding only notes.txt leaves the video list empty, with no error.
    EXPECT_EQ(form().flb2->Count(), 0);
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(BrowserTest, AFolderTheVideoListCannotEnterLeavesItAsItWas) {
    const auto folder = disc.path("mpeg/more");
    form().DLB->SetDirectory(folder);
    form().flb2->SetItemIndex(0);
    std::filesystem::remove_all(folder); // gone after the directory list showed it

    // DLBChange runs as if from the event loop after the folder is gone: one error box names the
    // folder, and the video list keeps its folder, its row and its selection.
    dispatchEvent(form().DLB, [&] { form().DLBChange(form().DLB); });
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors()[0], QStringLiteral("This folder on the disc cannot be opened.\n"
                                          "Cannot open folder \"%1\": No such file or directory")
                               .arg(QString::fromStdString(folder.native())));
    EXPECT_EQ(form().flb2->Directory(), folder);
    EXPECT_EQ(entries(*form().flb2), (QStringList{"three.MPG"}));
    EXPECT_TRUE(form().flb2->Selected(0));
}

TEST_F(BrowserTest, AFolderIsMarkedOpenOnlyWhileTheVideoListShowsIt) {
    click(form().Label3);
    TDirectoryListBox& dirs = *form().DLB;
    // The folder list starts at the root while the videos come from mpeg/li: neither is open.
    EXPECT_EQ(openFolders(dirs), QStringList{});
    // The mark follows the video list: once it shows mpeg the row mpeg is open, and moving on to
    // mpeg/li moves the mark to li.
    dirs.SetDirectory(disc.path("mpeg"));
    EXPECT_EQ(openFolders(dirs), QStringList{"mpeg"});
    dirs.SetDirectory(disc.path("mpeg/li"));
    EXPECT_EQ(openFolders(dirs), QStringList{"li"});
}
