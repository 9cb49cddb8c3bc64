// SPDX-License-Identifier: MIT
// A disc is outside input, and a stick can change while the program runs: what it holds must
// not hang, flood or lead the program off it.
#include "address_space.hpp"
#include "core/io_error.hpp"
#include "recording_program.hpp"
#include "window_fixture.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr unsigned Red = 0xff0000, Blue = 0x0000ff;

QRgb logoPixel(TForm1& form) {
    return form.grab(QRect(10, 10, 105, 105)).toImage().pixel(50, 50) & 0xffffff;
}

// The error boxes on screen.
QList<QMessageBox*> openBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

// Closes the one box on screen as its button would, and lets the next one come.
void closeTheBox() {
    const auto boxes = openBoxes();
    ASSERT_EQ(boxes.size(), 1);
    boxes[0]->button(QMessageBox::Ok)->click();
    QTest::qWait(20);
}

class HostileDiscTest : public WindowTest {
protected:
    // A test that would hang fails instead.
    void SetUp() override { ::alarm(30); }
    void TearDown() override { ::alarm(0); }

    DiscFixture outside; // what lies off the disc
};

} // namespace

TEST_F(HostileDiscTest, AFrameThatCannotBeReadSafelyIsReportedOnceAndTheLogoGoesOn) {
    const AddressSpaceCap cap(std::size_t{512} << 20);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> swapIn; // replaces the frame file at the path
        const char* reason;
    } cases[] = {
        {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "it is not a regular file"},
        {"/dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "it is not a regular file"},
        {"sparse 4 GiB",
         [](const fs::path& f) {
             std::ofstream(f) << "BM";
             fs::resize_file(f, std::uintmax_t{4} << 30);
         },
         "it is larger than 16 MiB"},
        {"/proc/self/pagemap",
         [](const fs::path& f) { fs::create_symlink("/proc/self/pagemap", f); },
         "it is larger than 16 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiscFixture disc;
        disc.folder("mpeg/li");
        disc.bmp("a/f0.bmp", 105, 105, Red);
        const fs::path frame = disc.bmp("a/f1.bmp", 105, 105, Red);
        disc.bmp("a/f2.bmp", 105, 105, Blue);
        Window window(disc.root());
        window.form().Timer1->SetEnabled(false);
        window.show();
        fs::remove(frame); // listed as a good frame, then swapped while the program runs
        c.swapIn(frame);
        FrameStep = 1;
        FrameIndex = -1;

        tick(window.form(), 2);
        EXPECT_EQ(logoPixel(window.form()), Red); // the previous frame stays
        ASSERT_EQ(window.errors().size(), 1);
        EXPECT_EQ(window.errors()[0], QStringLiteral("One of the disc's logo pictures cannot be "
                                                     "shown.\nCannot read file \"%1\": %2")
                                          .arg(QString::fromStdString(frame.native()), c.reason));
        tick(window.form());
        EXPECT_EQ(logoPixel(window.form()), Blue);
        FrameIndex = -1;
        tick(window.form(), 3); // the same frame again: no second report
        EXPECT_EQ(window.errors().size(), 1);
        window.form().Label2Click(window.form().Label2);
        EXPECT_FALSE(window.form().isVisible());
    }
}

TEST_F(HostileDiscTest, LinksThatStayOnTheDiscWorkAndOthersAreNotThere) {
    disc.folder("a");
    RecordingProgram player(disc.path("MPEG/DMPEG"), outside.path("runs"));
    disc.file("mpeg/li/real.mpg", "video");
    outside.file("x.mpg", "video");
    outside.folder("sub");
    const struct {
        const char* link;
        fs::path target;
        bool kept;
    } links[] = {
        {"mpeg/li/in.mpg", "real.mpg", true},
        {"mpeg/li/abs.mpg", disc.path("mpeg/li/real.mpg"), true},
        {"mpeg/inside", "li", true},
        {"mpeg/li/out.mpg", outside.path("x.mpg"), false},
        {"mpeg/li/climb.mpg", "../../../" / outside.root().filename() / "x.mpg", false},
        {"mpeg/away", outside.path("sub"), false},
        {"mpeg/etc", "/etc", false},
    };
    for (const auto& l : links)
        disc.link(l.link, l.target);
    open();
    click(form().Label3); // the browser

    EXPECT_EQ(entries(*form().flb2), (QStringList{"abs.mpg", "in.mpg", "real.mpg"}));
    form().DLB->SetDirectory(disc.path("mpeg"));
    const QString root = QString::fromStdString(disc.root().filename().native());
    EXPECT_EQ(rows(*form().DLB), (QStringList{root, "mpeg", "inside", "li"}));
    for (const char* folder : {"mpeg/away", "mpeg/etc", "mpeg/etc/ssl"}) {
        EXPECT_THROW(form().DLB->SetDirectory(disc.path(folder)), core::IoError) << folder;
        EXPECT_THROW(form().flb2->SetDirectory(disc.path(folder).native()), core::IoError);
    }
    EXPECT_EQ(form().DLB->Directory(), disc.path("mpeg"));

    form().DLB->SetDirectory(disc.path("mpeg/inside"));
    selectEntry(*form().flb2, "in.mpg");
    click(form().Label1);
    ASSERT_TRUE(player.waitForRuns(1));
    EXPECT_EQ(player.runs()[0].arguments,
              (std::vector<std::string>{"-l0", disc.path("mpeg/inside/in.mpg").native()}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(HostileDiscTest, PlayChecksTheVideoIsStillAFileOnTheDisc) {
    disc.folder("a");
    RecordingProgram player(disc.path("MPEG/DMPEG"), outside.path("runs"));
    outside.file("x.mpg", "video");
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* reason;
    } cases[] = {
        {"deleted.mpg", [](const fs::path& v) { fs::remove(v); }, "No such file or directory"},
        {"folder.mpg",
         [](const fs::path& v) {
             fs::remove(v);
             fs::create_directory(v);
         },
         "it is no longer a video file"},
        {"away.mpg",
         [&](const fs::path& v) {
             fs::remove(v);
             fs::create_symlink(outside.path("x.mpg"), v);
         },
         "it lies outside the disc"},
    };
    for (const auto& c : cases)
        disc.file(std::string("mpeg/li/") + c.name, "video");
    open();
    for (const auto& c : cases) {
        const fs::path video = disc.path("mpeg/li") / c.name;
        click(form().Label3);
        selectEntry(*form().flb2, c.name);
        c.change(video);
        const qsizetype before = errors().size();
        click(form().Label1);
        ASSERT_EQ(errors().size(), before + 1) << c.name;
        EXPECT_EQ(
            errors().back(),
            QStringLiteral("The chosen video is no longer on the disc.\nCannot play \"%1\": %2")
                .arg(QString::fromStdString(video), c.reason));
        EXPECT_EQ(form().Label3->Caption(), "VIEW"); // the card is back, as after any PLAY
    }
    QTest::qWait(200);
    EXPECT_TRUE(player.runs().empty());
}

// The real box, not the recorder: the disc is pulled out with a video chosen, then PLAY fails
// and so does the next frame.
TEST_F(HostileDiscTest, OneBoxAtATimeAndTheLogoGoesOnWhileOneIsOpen) {
    disc.bmp("a/f0.bmp", 105, 105, Red);
    disc.file("a/f1.bmp", "BM not a picture");
    disc.bmp("a/f2.bmp", 105, 105, Blue);
    disc.file("mpeg/li/clip.mpg", "video");
    open();
    window->application().SetErrorBox({});
    FrameStep = 1;
    FrameIndex = -1;
    click(form().Label3);
    selectEntry(*form().flb2, "clip.mpg");
    fs::remove(disc.path("mpeg/li/clip.mpg"));

    click(form().Label1);
    ASSERT_EQ(openBoxes().size(), 1);
    EXPECT_EQ(openBoxes()[0]->text(), "The chosen video is no longer on the disc.");
    EXPECT_TRUE(openBoxes()[0]->informativeText().startsWith("Cannot play"))
        << openBoxes()[0]->informativeText().toStdString();
    tick(form()); // the box does not stop the logo
    EXPECT_EQ(logoPixel(form()), Red);
    tick(form()); // the broken frame: its box waits
    ASSERT_EQ(openBoxes().size(), 1);
    EXPECT_TRUE(openBoxes()[0]->informativeText().startsWith("Cannot play"));
    tick(form());
    EXPECT_EQ(logoPixel(form()), Blue);

    closeTheBox();
    ASSERT_EQ(openBoxes().size(), 1);
    EXPECT_EQ(openBoxes()[0]->text(), "One of the disc's logo pictures cannot be shown.");
    EXPECT_TRUE(openBoxes()[0]->informativeText().startsWith("Cannot read picture"))
        << openBoxes()[0]->informativeText().toStdString();
    FrameIndex = -1;
    tick(form()); // and the frame's own box does not stop it either
    EXPECT_EQ(logoPixel(form()), Red);
    closeTheBox();
    EXPECT_TRUE(openBoxes().isEmpty());
}

// A box at start-up comes before the window, which opens once the box is closed, and the
// event loop runs meanwhile.
TEST(StartupBoxTest, TheWindowOpensOnceTheStartUpBoxIsClosed) {
    DiscFixture disc; // no "\a": start-up fails
    disc.folder("mpeg/li");
    TApplication app(disc.root());
    app.Initialize();
    app.CreateForm(Form1);
    bool hiddenWhileBoxOpen = false, shownAfter = false;
    QObject scope; // ends the timer with the test, should Run return without it
    QTimer::singleShot(100, &scope, [&] {
        hiddenWhileBoxOpen = openBoxes().size() == 1 && !Form1->isVisible();
        closeTheBox();
        shownAfter = Form1->isVisible() && openBoxes().isEmpty();
        app.Terminate();
    });
    app.Run();
    EXPECT_TRUE(hiddenWhileBoxOpen);
    EXPECT_TRUE(shownAfter);
}
