// SPDX-License-Identifier: MIT
#include "platform/exit_watch.hpp"
#include "recording_program.hpp"
#include "window_fixture.hpp"

#include <QTest>
#include <csignal>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The browser counts as open only when both lists are shown, Panel3 is hidden and Label3 reads
// "HIDE"; each of these four alone is not enough.
bool browserOpen(TForm1& form) {
    return form.DLB->isVisible() && form.flb2->isVisible() && !form.Panel3->isVisible() &&
           form.Label3->Caption() == "HIDE";
}

// A copy of /bin/true whose header names `loader` as its dynamic loader.
void writeProgramNamingLoader(const fs::path& file, const std::string& loader) {
    // The file is read and written as a 64-bit ELF, so /bin/true has to be one. For the PT_INTERP
    // entry, the new loader name is appended at the end of the file and the entry is pointed
    // there; the old name stays in the file unused.
    std::ifstream in("/bin/true", std::ios::binary);
    std::string elf{std::istreambuf_iterator<char>(in), {}};
    Elf64_Ehdr header{};
    std::memcpy(&header, elf.data(), sizeof header);
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        char* at = elf.data() + header.e_phoff + i * sizeof(Elf64_Phdr);
        Elf64_Phdr entry{};
        std::memcpy(&entry, at, sizeof entry);
        if (entry.p_type != PT_INTERP)
            continue;
        // The offset is taken before the name is appended, so it points at the name's first byte.
        // The sizes count the closing NUL: a 10-character loader gives 11.
        entry.p_offset = elf.size();
        entry.p_filesz = entry.p_memsz = loader.size() + 1;
        std::memcpy(at, &entry, sizeof entry);
        elf += loader + '\0';
    }
    // trunc replaces any earlier file at the path completely.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << elf;
}

class LaunchTest : public WindowTest {
protected:
    // Keeps recordings and programs off the disc, so they never appear in its listings.
    DiscFixture outside; // records and stand-ins, off the disc
};

} // namespace

// Each name, with blanks, quotes, shell syntax, a newline or bytes that are not UTF-8, must reach
// the player unchanged as one argument after -l0, with the video's folder as its working
// directory.
TEST_F(LaunchTest, EveryNameReachesThePlayerAsOneIntactArgument) {
    disc.folder("a");
    RecordingProgram player(disc.path("MPEG/DMPEG"), outside.path("runs"));
    // 200 letters of folder plus 154 characters of name make the full path longer than 300.
    const std::string longFolder = "mpeg/li/" + std::string(200, 'L');
    const struct {
        std::string folder, name;
    } cases[] = {
        {"mpeg/li", "plain.mpg"},
        {"mpeg/li", "with  blanks .mpg"},
        {"mpeg/li", "it's \"quoted\"; ls.mpg"},
        {"mpeg/li", "$(touch pwned).mpg"},
        {"mpeg/li", "`touch pwned` *.mpg"},
        {"mpeg/li", "two\nlines.mpg"},
        {"mpeg/li", "not utf-8 \xff\xfe.mpg"},
        {longFolder, std::string(150, 'n') + ".mpg"},
    };
    // Every case file is created first, so each folder lists all its names before any is selected.
    for (const auto& c : cases)
        disc.file(c.folder + "/" + c.name, "video");
    open();
    form().DLB->SetDirectory(disc.path("mpeg/li")); // the video list follows

    std::size_t expected = 0;
    for (const auto& c : cases) {
        // The directory list is moved only when the video list shows another folder, and the video
        // list follows it.
        if (form().flb2->Directory() != disc.path(c.folder))
            form().DLB->SetDirectory(disc.path(c.folder));
        selectEntry(*form().flb2, c.name);
        click(form().Label1);
        // Waiting for exactly one more run per click proves that each click started exactly one
        // player.
        ASSERT_TRUE(player.waitForRuns(++expected)) << c.name;
        const auto run = player.runs().back();
        const fs::path video = disc.path(c.folder) / c.name;
        EXPECT_EQ(run.arguments, (std::vector<std::string>{"-l0", video.native()})) << c.name;
        EXPECT_EQ(run.workingDirectory, disc.path(c.folder));
    }
    // The long path is started whole, and kept whole for messages.
    const fs::path longest = disc.path(cases[7].folder) / cases[7].name;
    EXPECT_GT(longest.native().size(), 300u);
    // CommandBuffer keeps the command as text: the player path, " -l0 " and the whole long path,
    // with nothing cut off.
    EXPECT_EQ(CommandBuffer, disc.path("MPEG/DMPEG").native() + " -l0 " + longest.native());
    EXPECT_EQ(player.runs().size(), std::size(cases));
    // A "pwned" file in any of these folders would mean a name's shell syntax had been run.
    for (const fs::path& folder : {disc.root(), disc.path("mpeg/li"), outside.path("runs")})
        EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// PLAY must start nothing in two cases: when the video list is empty, and when it has a file that
// is not selected. The browser must stay open, with no error box.
TEST_F(LaunchTest, PlayWithoutASelectionDoesNothing) {
    disc.folder("a");
    disc.folder("mpeg/li");
    disc.file("mpeg/other/x.mpg");
    RecordingProgram player(disc.path("MPEG/DMPEG"), outside.path("runs"));
    open();
    click(form().Label3); // open the browser
    ASSERT_TRUE(browserOpen(form()));

    click(form().Label1); // empty list
    form().DLB->SetDirectory(disc.path("mpeg/other"));
    ASSERT_EQ(form().flb2->Count(), 1);
    click(form().Label1); // nothing selected
    // Gives a late start 300 ms to show up before the run list is checked.
    QTest::qWait(300);
    EXPECT_TRUE(player.runs().empty());
    EXPECT_TRUE(browserOpen(form()));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(LaunchTest, PlaysTheFileOfTheVideoListFromTheCardAndOncePerClick) {
    disc.folder("a");
    disc.file("mpeg/li/first.mpg");
    disc.file("mpeg/li/second.mpg");
    // Because a file of the same name lies at the root, the expected path proves that PLAY takes
    // its folder from the video list (mpeg/li), not from the directory list (the root).
    disc.file("second.mpg"); // at the root, where the directory list starts
    RecordingProgram player(disc.path("MPEG/DMPEG"), outside.path("runs"));
    open();
    ASSERT_EQ(form().DLB->Directory(), disc.root());

    // Chosen in the browser, which is then closed: PLAY from the card plays that selection.
    click(form().Label3);
    selectEntry(*form().flb2, "second.mpg");
    click(form().Label3);
    ASSERT_FALSE(browserOpen(form()));
    click(form().Label1);
    ASSERT_TRUE(player.waitForRuns(1));
    EXPECT_EQ(player.runs()[0].arguments[1], disc.path("mpeg/li/second.mpg").native());
    EXPECT_EQ(player.runs()[0].workingDirectory, disc.path("mpeg/li"));

    click(form().Label1);
    click(form().Label1);
    ASSERT_TRUE(player.waitForRuns(3));
    // After three runs, 200 ms more shows that no fourth start follows.
    QTest::qWait(200);
    EXPECT_EQ(player.runs().size(), 3u);
    EXPECT_FALSE(browserOpen(form()));
}

// The opener takes over when no player is on the disc, and again when the player cannot run here.
// A native program without execute bits is started through its loader instead, so the opener's
// count must stay at 2.
TEST_F(LaunchTest, WithoutAPlayerThatRunsHereTheDesktopOpensTheVideo) {
    disc.folder("a");
    disc.file("mpeg/li/clip.mpg");
    RecordingProgram opener(outside.path("bin/xdg-open"), outside.path("opened"));
    PathScope path(outside.path("bin"), false);
    open();

    selectEntry(*form().flb2, "clip.mpg");
    click(form().Label1); // no player on the disc
    ASSERT_TRUE(opener.waitForRuns(1));

    // A player built for another system.
    disc.file("mpeg/DMPEG", std::string("MZ\x90\0\3\0\0\0", 8));
    // The execute bits are set, so only the file's content can keep it from running here.
    fs::permissions(disc.path("mpeg/DMPEG"), fs::perms::owner_all);
    click(form().Label1);
    ASSERT_TRUE(opener.waitForRuns(2));

    // A program for this system on a medium without execute bits is no reason to pass it on:
    // it runs through its loader.
    fs::copy_file("/bin/true", disc.path("mpeg/DMPEG"), fs::copy_options::overwrite_existing);
    fs::permissions(disc.path("mpeg/DMPEG"), fs::perms(0444));
    click(form().Label1);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form().findChildren<ExitWatch*>().isEmpty(); }, 10000));
    EXPECT_EQ(opener.runs().size(), 2u);
    // The leading space shows that something comes before the player path in the command text, and
    // -l0 must still follow it.
    EXPECT_NE(CommandBuffer.find(" " + disc.path("mpeg/DMPEG").native() + " -l0 "),
              std::string::npos)
        << CommandBuffer;

    for (const auto& run : opener.runs())
        EXPECT_EQ(run.arguments, std::vector<std::string>{disc.path("mpeg/li/clip.mpg").native()});
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// A player without execute bits whose header names a program of the host as its loader: that
// program never runs with the player and the video; the desktop opens the video instead.
TEST_F(LaunchTest, APlayerWhoseHeaderNamesAnotherProgramAsItsLoaderDoesNotRunIt) {
    disc.folder("a");
    disc.file("mpeg/li/clip.mpg");
    RecordingProgram host(outside.path("bin/host-program"), outside.path("hijacked"));
    RecordingProgram opener(outside.path("bin/xdg-open"), outside.path("opened"));
    PathScope path(outside.path("bin"), false);
    // The copy names outside/bin/host-program as its loader; mode 0444 leaves it without execute
    // bits, the same case in which a native player is otherwise run through its loader.
    writeProgramNamingLoader(disc.path("mpeg/DMPEG"), outside.path("bin/host-program"));
    fs::permissions(disc.path("mpeg/DMPEG"), fs::perms(0444));
    open();

    selectEntry(*form().flb2, "clip.mpg");
    click(form().Label1);
    ASSERT_TRUE(opener.waitForRuns(1));
    EXPECT_TRUE(host.runs().empty());
    // The command text must not even name the host program.
    EXPECT_EQ(CommandBuffer.find("host-program"), std::string::npos) << CommandBuffer;
}

TEST_F(LaunchTest, APlayerScriptWithoutExecuteBitsRunsThroughItsInterpreter) {
    disc.folder("a");
    disc.file("mpeg/li/my clip.mpg");
    RecordingProgram player(disc.path("MPEG/DMPEG"), outside.path("runs"));
    // Without execute bits, the recording script must still run, through /bin/sh.
    fs::permissions(disc.path("MPEG/DMPEG"), fs::perms(0444));
    RecordingProgram opener(outside.path("bin/xdg-open"), outside.path("opened"));
    PathScope path(outside.path("bin"), false);
    open();

    selectEntry(*form().flb2, "my clip.mpg");
    click(form().Label1);
    ASSERT_TRUE(player.waitForRuns(1));
    const auto run = player.runs()[0];
    EXPECT_EQ(run.arguments,
              (std::vector<std::string>{"-l0", disc.path("mpeg/li/my clip.mpg").native()}));
    EXPECT_EQ(run.workingDirectory, disc.path("mpeg/li"));
    // In the command text, the name with a blank is quoted, while the player itself still gets it
    // as one argument without quotes.
    EXPECT_EQ(CommandBuffer, "/bin/sh " + disc.path("MPEG/DMPEG").native() + " -l0 '" +
                                 disc.path("mpeg/li/my clip.mpg").native() + "'");
    EXPECT_TRUE(opener.runs().empty());
    EXPECT_EQ(zombieChildren(), 0);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// The search path holds only an empty folder and the disc has no player, so both ways of playing
// fail. Exactly one box must give the reason and both start failures, and the card must be back.
TEST_F(LaunchTest, WhenNothingCanPlayOneErrorBoxSaysWhyAndTheCardIsBack) {
    disc.folder("a");
    disc.file("mpeg/li/clip.mpg");
    PathScope path(outside.path("empty"), true);
    open();
    click(form().Label3);
    selectEntry(*form().flb2, "clip.mpg");
    click(form().Label1);

    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors()[0],
              QStringLiteral("This computer has no program set up to play MPEG videos.\n"
                             "Cannot start \"%1\": No such file or directory\n"
                             "Cannot start \"xdg-open\": No such file or directory")
                  .arg(QString::fromStdString(disc.path("mpeg/DMPEG").native()))); // case folded
    EXPECT_FALSE(browserOpen(form()));
    EXPECT_TRUE(form().Panel3->isVisible());
}

// The disc root is opened even while the directory list shows a deeper folder.
TEST_F(LaunchTest, CdOpensTheDiscRootInTheFileManager) {
    disc.folder("a");
    disc.folder("mpeg/li/deeper");
    RecordingProgram opener(outside.path("bin/xdg-open"), outside.path("opened"));
    open();
    form().DLB->SetDirectory(disc.path("mpeg/li/deeper"));
    {
        PathScope path(outside.path("bin"), false);
        click(form().Label4);
        ASSERT_TRUE(opener.waitForRuns(1));
        EXPECT_EQ(opener.runs()[0].arguments, std::vector<std::string>{disc.root().native()});
    }
    PathScope path(outside.path("empty"), true);
    click(form().Label4);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors()[0], "This computer has no program set up to open folders.\n"
                           "Cannot start \"xdg-open\": No such file or directory");
}

TEST_F(LaunchTest, PlayersLeaveNoZombieAndOutliveTheProgram) {
    disc.folder("a");
    disc.file("mpeg/li/clip.mpg");
    RecordingProgram player(disc.path("MPEG/DMPEG"), outside.path("runs"));
    open();
    selectEntry(*form().flb2, "clip.mpg");
    // Fifty quick clicks check that each finished player is reaped.
    for (int i = 0; i < 50; ++i)
        click(form().Label1);
    ASSERT_TRUE(player.waitForRuns(50));
    EXPECT_EQ(zombieChildren(), 0);

    // A player still running when EXIT is clicked goes on running.
    RecordingProgram lasting(disc.path("MPEG/DMPEG"), outside.path("lasting"), 30);
    click(form().Label1);
    ASSERT_TRUE(lasting.waitForRuns(1));
    // The click is queued to run once the application's Run loop has started, so Run returns
    // through EXIT.
    QTimer::singleShot(0, &form(), [&] { click(form().Label2); });
    window->application().Run();
    const pid_t pid = lasting.runs()[0].pid;
    // Signal 0 only checks that the process still exists.
    EXPECT_EQ(::kill(pid, 0), 0);
    const auto status = processStatus(pid);
    ASSERT_TRUE(status);
    // Its parent is no longer this test process.
    EXPECT_NE(status->parent, getpid());
    ::kill(pid, SIGTERM);
}

TEST_F(LaunchTest, AFileManagerThatFailsLaterIsToldInPlainWords) {
    disc.folder("a");
    disc.file("mpeg/li/clip.mpg");
    // xdg-open on a desktop with nothing set up for folders or videos: it exits 3, after a
    // while, so the window must not wait for it.
    outside.file("bin/xdg-open", "#!/bin/sh\nsleep 0.3\necho noise; echo noise >&2\nexit 3\n");
    fs::permissions(outside.path("bin/xdg-open"), fs::perms::owner_all);
    PathScope path(outside.path("bin"), false);
    open();
    click(form().Label4);
    // The box appears only after the script exits, 0.3 s later, because the window does not wait
    // for it.
    EXPECT_TRUE(errors().isEmpty()); // not yet: the window goes on meanwhile
    EXPECT_TRUE(QTest::qWaitFor([&] { return !errors().isEmpty(); }, 10000));
    ASSERT_EQ(errors().size(), 1);
    // The script's output to stdout and stderr must not appear in the box; only the exit status
    // does.
    EXPECT_EQ(errors()[0], QStringLiteral("This computer has no program set up to open folders.\n"
                                          "Cannot open \"%1\" with xdg-open: no program is set up "
                                          "for this kind of file (exit status 3)")
                               .arg(QString::fromStdString(disc.root().native())));

    // PLAY without a player on the disc falls back to xdg-open, which fails the same way.
    selectEntry(*form().flb2, "clip.mpg");
    click(form().Label1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return errors().size() == 2; }, 10000));
    ASSERT_EQ(errors().size(), 2);
    EXPECT_TRUE(errors()[1].startsWith("This computer has no program set up to play MPEG videos.\n"
                                       "Cannot start"))
        << errors()[1].toStdString();
    EXPECT_TRUE(errors()[1].endsWith("(exit status 3)"));
    // 200 ms more shows that the failure is reported only once.
    QTest::qWait(200);
    EXPECT_EQ(errors().size(), 2);
    EXPECT_EQ(zombieChildren(), 0);
}

TEST_F(LaunchTest, StartedProgramsWriteNothingIntoTheProgramsOutput) {
    disc.folder("a");
    disc.file("mpeg/li/clip.mpg");
    RecordingProgram player(disc.path("MPEG/DMPEG"), outside.path("runs"), 30);
    open();
    selectEntry(*form().flb2, "clip.mpg");
    click(form().Label1);
    ASSERT_TRUE(player.waitForRuns(1));
    const pid_t pid = player.runs()[0].pid;
    // On Linux, /proc/<pid>/fd/1 and fd/2 link to where the player's stdout and stderr go; both
    // must be /dev/null.
    for (int fd : {1, 2})
        EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd)),
                  "/dev/null");
    ::kill(pid, SIGTERM);
}

// Each row installs a different disc player and search path. Clicking PLAY must close the browser;
// once the player has ended, either no box appears or exactly one does, whose first line is words
// and whose second line joins cannot with how.
TEST_F(LaunchTest, APlayerThatCannotPlayIsToldInPlainWordsWhenItEnds) {
    disc.folder("a");
    disc.file("mpeg/li/clip.mpg");
    // xdg-open as a desktop without anything set up for videos leaves it: exit status 3.
    outside.file("no-player/xdg-open", "#!/bin/sh\nexit 3\n");
    fs::permissions(outside.path("no-player/xdg-open"), fs::perms::owner_all);
    const std::string demoPlayer = [] {
        std::ifstream in(DEMO_PLAYER);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Fails early if DEMO_PLAYER could not be read, instead of running every row with an empty
    // player.
    ASSERT_FALSE(demoPlayer.empty());
    const std::string video = disc.path("mpeg/li/clip.mpg").native();
    const std::string cannot =
        "\"" + disc.path("MPEG/DMPEG").native() + "\" could not play \"" + video + "\": ";
    const struct {
        const char* name;
        std::string player; // the disc's MPEG/DMPEG
        fs::path path;      // the whole PATH it runs with
        QString words;      // the box's first line; empty for no box
        std::string how;
    } cases[] = {
        {"the demo player finds no player at all", demoPlayer, outside.path("empty"),
         "This computer has no program set up to play MPEG videos.",
         "it found no program to play it with (exit status 127)"},
        {"the demo player's last resort has nothing set up", demoPlayer, outside.path("no-player"),
         "This computer has no program set up to play MPEG videos.",
         "it found no program to play it with (exit status 127)"},
        {"a player that fails", "#!/bin/sh\nexit 2\n", "/usr/bin:/bin",
         "The disc's player could not play the video.", "it ended with exit status 2"},
        {"a player that crashes", "#!/bin/sh\nkill -SEGV $$\n", "/usr/bin:/bin",
         "The disc's player could not play the video.", "it crashed (Segmentation fault)"},
        {"a player ended by the viewer", "#!/bin/sh\nkill -TERM $$\n", "/usr/bin:/bin", {}, {}},
        {"a player that told the viewer itself", "#!/bin/sh\nexit 65\n", "/usr/bin:/bin", {}, {}},
        {"a player that played", "#!/bin/sh\nexit 0\n", "/usr/bin:/bin", {}, {}},
    };
    open();
    // Selected once; the selection serves every row's click.
    selectEntry(*form().flb2, "clip.mpg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        disc.file("MPEG/DMPEG", c.player);
        fs::permissions(disc.path("MPEG/DMPEG"), fs::perms::owner_all);
        // Replaced for this row only and restored when the row ends.
        PathScope path(c.path, true);
        const auto before = errors().size();
        click(form().Label1);
        EXPECT_FALSE(browserOpen(form()));
        // Every watch has gone once the player ended and its status was judged.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return form().findChildren<ExitWatch*>().isEmpty(); }, 10000));
        if (c.words.isEmpty()) {
            // Rows without words (killed by TERM, exit 65, exit 0) must add no box.
            EXPECT_EQ(errors().size(), before);
            continue;
        }
        ASSERT_EQ(errors().size(), before + 1);
        // For "a player that fails", the box reads "The disc's player could not play the video.",
        // a newline, then the quoted player and video followed by ": it ended with exit status 2".
        EXPECT_EQ(errors().back(), c.words + u'\n' + QString::fromStdString(cannot + c.how));
    }
    EXPECT_EQ(zombieChildren(), 0);
}
