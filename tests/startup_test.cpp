// SPDX-License-Identifier: MIT
#include "disc_fixture.hpp"
#include "ui/startup.hpp"
#include "window_fixture.hpp"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct StartCase {
    const char* name;
    std::vector<const char*> files;
    const char* missingFolder; // the folder the one error box names, or nullptr for none
    QStringList videos;        // what the video list lists
    bool animating;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupTest : public ::testing::TestWithParam<StartCase> {};

} // namespace

TEST_P(StartupTest, ReportsAMissingFolderOnceAndStillOpens) {
    const StartCase& c = GetParam();
    DiscFixture disc;
    for (const char* file : c.files)
        disc.file(file);

    bool shownBeforeError = false;
    TApplication app(disc.root());
    QStringList errors;
    app.SetErrorBox([&](const QString& message) {
        errors << message;
        shownBeforeError = Form1 && Form1->isVisible();
    });
    startUp(app);

    if (c.missingFolder) {
        ASSERT_EQ(errors.size(), 1);
        const QString words = c.missingFolder == std::string("a")
                                  ? QStringLiteral("The disc's logo pictures are missing.")
                                  : QStringLiteral("The disc's videos are missing.");
        EXPECT_EQ(errors[0],
                  words + QStringLiteral("\nCannot open folder \"%1\": No such file or directory")
                              .arg(QString::fromStdString(disc.path(c.missingFolder).string())));
        EXPECT_FALSE(shownBeforeError);
    } else {
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }
    EXPECT_EQ(entries(*Form1->flb2), c.videos);
    EXPECT_EQ(AnimationOn, c.animating);
    EXPECT_EQ(FrameStep, 5);
    EXPECT_EQ(FrameIndex, c.animating ? -5 : 0);

    Form1->show();
    EXPECT_TRUE(Form1->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Discs, StartupTest,
    ::testing::Values(
        StartCase{"NoFrames", {"root.mpg", "mpeg/li/clip.mpg"}, "a", {"root.mpg"}, false},
        StartCase{"NoVideos", {"root.mpg", "a/f.bmp"}, "mpeg/li", {"root.mpg"}, false},
        StartCase{"Both",
                  {"root.mpg", "a/f.bmp", "mpeg/li/one.mpg", "mpeg/li/Two.MPG"},
                  nullptr,
                  {"one.mpg", "Two.MPG"},
                  true},
        StartCase{"BothUpperCase",
                  {"A/F.BMP", "MPEG/LI/ONE.MPG", "MPEG/LI/notes.txt"},
                  nullptr,
                  {"ONE.MPG"},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupTest, ListsFramesInTextOrderAndMovesTheCurrentDirectory) {
    DiscFixture disc;
    for (const char* name : {"a/f10.bmp", "a/f2.bmp", "a/F1.BMP", "a/readme.txt", "mpeg/li/x.mpg"})
        disc.file(name);
    Window window(disc.root());
    EXPECT_TRUE(window.errors().isEmpty());
    EXPECT_EQ(entries(*window.form().flb1), (QStringList{"F1.BMP", "f10.bmp", "f2.bmp"}));
    EXPECT_EQ(window.application().Disc().currentDirectory(), disc.path("mpeg/li"));
    // The directory list stays where the program started.
    EXPECT_EQ(window.form().DLB->Directory(), disc.root());
}

TEST(StartupTest, ExitEndsTheEventLoop) {
    DiscFixture disc;
    disc.file("a/f.bmp");
    disc.file("mpeg/li/x.mpg");
    Window window(disc.root());
    // The timers' context: a timer outliving the test would write into its gone stack and end
    // some later test's event loop.
    QObject scope;
    QTimer::singleShot(0, &scope, [&] { QTest::mouseClick(window.form().Label2, Qt::LeftButton); });
    // A guard, so a broken EXIT fails the test instead of hanging it.
    bool timedOut = false;
    QTimer::singleShot(5000, &scope, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    EXPECT_EQ(window.application().Run(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(window.form().isVisible());
}

// Every window starts the unit as the program does, whatever the window before it left.
TEST(StartupTest, EachWindowStartsAfreshAndForgetsItselfWhenGone) {
    DiscFixture disc;
    disc.file("a/f0.bmp", "BM not really a picture");
    disc.file("mpeg/li/x.mpg");
    for (int run = 0; run < 2; ++run) {
        {
            Window window(disc.root());
            EXPECT_EQ(FrameStep, 5);
            EXPECT_EQ(FrameIndex, -5);
            EXPECT_TRUE(AnimationOn);
            EXPECT_EQ(PlayIndex, 0);
            EXPECT_EQ(CommandBuffer, "");
            window.show();          // a window that cannot be seen reads no frames
            tick(window.form(), 2); // a bad frame, reported once in each window's run
            EXPECT_EQ(window.errors().size(), 1) << "run " << run;
            FrameStep = 20;
            PlayIndex = 3;
            CommandBuffer = "left over";
        }
        EXPECT_EQ(Form1, nullptr);
    }
}
