// SPDX-License-Identifier: MIT
// The disc maker's library: the volume labels, xorriso's reasons, running tools, the checks that
// list every problem of a publisher's inputs at once, and how a failure while building is named.
#include "maker/disc_image.hpp"
#include "maker/disc_maker.hpp"
#include "maker/file_copy.hpp"
#include "maker/input_file.hpp"
#include "maker/plain_files.hpp"
#include "maker/tool_run.hpp"
#include "maker/volume_label.hpp"

#include "core/io_error.hpp"
#include "disc_fixture.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Per these cases, the ISO label is transliterated to uppercase ASCII, with runs of other
// characters folded into one "_" and none at either end, and cut at 32 characters.
// "abcdefghijklmnopqrstuvwxyz01234 x" keeps 31, since the trailing "_" before X is dropped. The
// Joliet label keeps Unicode, collapses whitespace, turns / : ? * into "_" and is cut at 16 UTF-16
// units. A title neither can hold gives DISCFRONT.
TEST(Maker, VolumeLabelsAreReadable) {
    const struct {
        std::string title, iso;
        std::u16string joliet;
    } cases[] = {
        {"Summer Films 2026", "SUMMER_FILMS_2026", u"Summer Films 202"},
        {"Щука Юлия", "SHCHUKA_YULIYA", u"Щука Юлия"},
        {"Летний кинофестиваль 2026", "LETNIY_KINOFESTIVAL_2026", u"Летний кинофести"},
        {"Fête d'été", "FETE_DETE", u"Fête d'été"},
        {"Łódź Straße", "LODZ_STRASSE", u"Łódź Straße"},
        {"Ωραία Ελλάδα", "ORAIA_ELLADA", u"Ωραία Ελλάδα"},
        {"東京 2026", "DONG_JING_2026", u"東京 2026"},
        {"  a\t b -- c  ", "A_B_C", u"a b -- c"},   // no leading, trailing or doubled "_"
        {"a/b: c? *d*", "A_B_C_D", u"a_b_ c_ _d_"}, // what Joliet forbids
        {"🎬🎬", "DISCFRONT", u"DISCFRONT"},          // nothing either can hold
        {std::string(40, 'x'), std::string(32, 'X'), std::u16string(16, u'x')},
        {"Щщщщщщщщщ", "SHCHSHCHSHCHSHCHSHCHSHCHSHCHSHCH", u"Щщщщщщщщщ"},
        {"abcdefghijklmnopqrstuvwxyz01234 x", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234",
         u"abcdefghijklmnop"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maker::volumeLabel(c.title), c.iso) << c.title;
        EXPECT_EQ(maker::jolietLabel(c.title), c.joliet) << c.title;
    }
}

// In these cases the reason is the first FAILURE line here, the FATAL line over SORRY and aborting
// lines, or the text after the last ": " when no severity appears. Sector counts become decimal
// MB: 2743 × 2048 = 5,617,664 bytes, shown as 5.6 MB, and 1024 × 2048 = 2,097,152 bytes, shown as
// 2.1 MB.
TEST(Maker, XorrisoFailuresTellTheirCause) {
    const struct {
        std::string errors, reason;
    } cases[] = {
        {"libisofs: FAILURE : File \"/big.mpg\" cannot be added to image because its size is "
         "4 GiB or larger\nlibisofs: FAILURE : A file is bigger than supported by used "
         "standard\nxorriso : FAILURE : Failed to prepare session write run\nxorriso : NOTE : "
         "-return_with SORRY 32 triggered by problem severity FAILURE\n",
         "File \"/big.mpg\" cannot be added to image because its size is 4 GiB or larger"},
        {"libburn : SORRY : Cannot write desired amount of 32768 bytes. write(2) returned -1. : "
         "No space left on device\nxorriso : FAILURE : libburn indicates failure with writing.\n",
         "the disk is full where it goes (/media/stick)"},
        {"xorriso : FAILURE : Image size 2743s exceeds free space on media 1024s\nlibisofs: "
         "MISHAP : Image write cancelled\n",
         "it needs 5.6 MB and only 2.1 MB is free where it goes (/media/stick)"},
        {"xorriso : SORRY : Cannot open file\nxorriso : aborting : -abort_on 'FAILURE' "
         "encountered 'FAILURE'\nxorriso : FATAL : Disk read error\n",
         "Disk read error"},
        {"some other words: no severity at all\n", "no severity at all"},
    };
    for (const auto& c : cases) {
        maker::ToolResult result;
        result.exitStatus = 32;
        result.errors = c.errors;
        EXPECT_EQ(maker::xorrisoReason(result, "/media/stick"), c.reason) << c.errors;
    }
}

// reason() takes the text after the last ": " of standard error, so "file:/x y.mpg: Invalid data"
// gives "Invalid data". The trailing "ignored" becomes $0 of sh -c.
TEST(Maker, ToolsRunWithoutAShellAndTellTheirReason) {
    const auto result =
        maker::runTool({"sh", "-c", "echo 'file:/x y.mpg: Invalid data' >&2; exit 3", "ignored"});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.reason(), "Invalid data");
    // An argument is one argument, whatever it holds.
    const auto echo = maker::runTool({"printf", "%s|", "a b", "it's", "$(no)"});
    EXPECT_EQ(echo.output, "a b|it's|$(no)|");
    // A program that cannot be found throws core::IoError rather than returning an exit status.
    EXPECT_THROW(maker::runTool({"no-such-tool-here"}), core::IoError);
}

// A tool reads the very file the maker opened, and runs within the address space it is given.
TEST(Maker, ToolsGetOpenFilesAndAnAddressSpace) {
    // The file is renamed and a new one takes its path, yet the tool must read "the film" through
    // the inherited descriptor, expected at fd 3.
    DiscFixture in;
    const auto film = in.file("film.mpg", "the film");
    const maker::InputFile opened = maker::InputFile::open(film);
    std::filesystem::rename(film, in.path("moved.mpg"));
    in.file("film.mpg", "another");
    const auto read = maker::runTool({"sh", "-c", "cat /proc/self/fd/3; ulimit -v"},
                                     {.onLine = {},
                                      .stop = {},
                                      .timeLimit = {},
                                      .inherit = {opened.fd()},
                                      .addressSpace = std::size_t{512} << 20});
    // cat prints "the film" with no newline, and ulimit -v reports KiB: 512 << 20 bytes =
    // 536,870,912 bytes = 524288 KiB, hence "the film524288\n".
    EXPECT_EQ(read.output, "the film524288\n");
}

// The shell prints its PID first, then execs sleep under that same PID. The onLine callback
// records that PID and requests a stop, so runTool must throw Cancelled and leave no such process:
// kill(pid, 0) failing shows the PID is gone.
TEST(Maker, AStoppedToolEndsAndTheRunSaysCancelled) {
    std::stop_source stop;
    std::string pid;
    EXPECT_THROW(maker::runTool({"sh", "-c", "echo $$; exec sleep 60"},
                                {.onLine = [&](std::string_view line,
                                               bool) { pid = line, stop.request_stop(); },
                                 .stop = stop.get_token(),
                                 .timeLimit = {},
                                 .inherit = {},
                                 .addressSpace = {}}),
                 maker::Cancelled);
    ASSERT_FALSE(pid.empty());
    EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "the tool is still running";
}

// check collects every problem rather than stopping at the first one, and gives no plan. Messages
// are joined per input so each input's text can be searched. The missing bundle and player show up
// under Setup.
TEST(Maker, EveryProblemIsListedWithItsInput) {
    DiscFixture in;
    in.file("theirs/thesis.txt", "their work");
    in.file("player.txt", "not a program");
    maker::Inputs inputs;
    inputs.videos = {in.path("missing")};
    inputs.logo = in.path("no-logo.gif");
    inputs.title = "two\nlines";
    inputs.player = in.path("player.txt");
    inputs.out = in.path("theirs");
    const maker::Installation nowhere{in.path("no-bundle"), in.path("no-player")};
    const auto checked = maker::check(inputs, nowhere);
    EXPECT_FALSE(checked.plan);
    std::map<maker::Input, std::string> found;
    for (const auto& problem : checked.problems)
        found[problem.input] += problem.message;
    EXPECT_NE(found[maker::Input::Videos].find("missing: cannot be read"), std::string::npos);
    EXPECT_NE(found[maker::Input::Logo].find("no-logo.gif: cannot be read"), std::string::npos);
    EXPECT_NE(found[maker::Input::Title].find("line break"), std::string::npos);
    EXPECT_NE(found[maker::Input::Player].find("is not a program"), std::string::npos);
    EXPECT_NE(found[maker::Input::Out].find("not made by"), std::string::npos);
    EXPECT_NE(found[maker::Input::Setup].find("the disc's program is not there"),
              std::string::npos);
}

// Left out without ffprobe only where sure; a video's signature is never taken for another.
TEST(Maker, PlainlyNotVideosAreToldByNameThenByFirstBytes) {
    using namespace std::string_literals;
    // Only known non-video names count (text, pictures, subtitles, Thumbs.db, mp3). Names that can
    // hold video, such as ogg or m4a, and names with no known extension are left to ffprobe.
    const struct {
        std::string name;
        bool byName;
    } names[] = {{"notes.TXT", true}, {"IMG_0001.jpg", true}, {"film.srt", true},
                 {"Thumbs.db", true}, {"song.mp3", true},     {"film.mpg", false},
                 {"film.ogg", false}, {"sound.m4a", false},   {"README", false},
                 {"take.1", false}};
    for (const auto& c : names)
        EXPECT_EQ(maker::plainlyNotVideoByName(c.name), c.byName) << c.name;
    const struct {
        std::string head;
        bool plainlyNot;
    } heads[] = {
        {"", true},
        {"plain words\nand lines\n", true},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, true},
        {"\xff\xd8\xff\xe0\0\x10JFIF"s, true},
        {"%PDF-1.7\n"s, true},
        {"RIFF\x10\0\0\0WAVEfmt "s, true},
        {"RIFF\x10\0\0\0AVI LIST"s, false},
        {"\0\0\x01\xba\x44\0\x04"s, false},           // MPEG program stream
        {"\0\0\0 ftypisom\0\0\x02\0"s, false},     // MP4: to ffprobe
        {"\x1a\x45\xdf\xa3\x9f\x42\x86\x81"s, false}, // Matroska
        {"YUV4MPEG2 W64 H48 F25:1 Ip A1:1\nFRAME\n"s, false},
        {"\x01\x02\x03 unknown bytes"s, false},
    };
    for (const auto& c : heads)
        EXPECT_EQ(maker::plainlyNotVideoByHead(c.head), c.plainlyNot) << c.head;
}

// A file read once it was checked is that file, and no more of it than the check saw.
TEST(Maker, AFileIsReadAsItWasCheckedOrRefused) {
    DiscFixture in;
    const auto film = in.file("film.mpg", std::string(1000, 'f'));
    // record() keeps what the check saw, here 1000 bytes, and reopen() must find the same file.
    const maker::SeenFile seen = maker::InputFile::open(film).record();
    EXPECT_EQ(seen.bytes, 1000u);
    EXPECT_EQ(maker::InputFile::reopen(seen).bytes(), 1000u);

    // Grown while it is copied: cut at the size seen, then refused.
    const maker::InputFile opened = maker::InputFile::reopen(seen);
    // The file grows after being reopened: copyFile writes only the 1000 bytes seen, then throws.
    std::ofstream(film, std::ios::app) << std::string(100000, 'g');
    EXPECT_THROW(maker::copyFile(opened, in.path("copy.mpg"), 0644), std::runtime_error);
    EXPECT_EQ(std::filesystem::file_size(in.path("copy.mpg")), 1000u);

    const struct {
        std::string what;
        std::function<void()> swap;
    } cases[] = {
        {"written to", [&] { std::ofstream(film) << "hello"; }},
        {"FIFO", [&] { std::filesystem::remove(film), ::mkfifo(film.c_str(), 0644); }},
        {"link",
         [&] {
             std::filesystem::remove(film), std::filesystem::create_symlink("/dev/zero", film);
         }},
        {"gone", [&] { std::filesystem::remove(film); }},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh 1000-byte file, since the previous case removed or
        // replaced it.
        std::filesystem::remove(film);
        std::ofstream(film) << std::string(1000, 'f');
        const maker::SeenFile now = maker::InputFile::open(film).record();
        c.swap();
        try {
            // Rewritten content, a FIFO, a symlink to /dev/zero and a removed file must each be
            // refused with "changed after it was checked".
            maker::InputFile::reopen(now);
            ADD_FAILURE() << c.what << ": read as it was checked";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("changed after it was checked"), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// The disc is built in a hidden folder beside OUT, which the publisher never sees: a failure
// there names the file as it would be in OUT.
TEST(Maker, AFailureWhileBuildingNamesTheFileInOut) {
    DiscFixture in;
    const auto program = in.file("bundle/.discfront/discfront", "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    in.file("bundle/autorun.sh", "#!/bin/sh\n");
    in.file("player", "#!/bin/sh\n");
    maker::Inputs inputs;
    const auto clip = in.folder("films") / "clip.mpg";
    // Needs ffmpeg on PATH; it makes a 0.2 s, 64×48 MPEG-1 clip that the check accepts as a video.
    ASSERT_TRUE(maker::runTool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                "testsrc=s=64x48:d=0.2", "-c:v", "mpeg1video", clip})
                    .ok());
    inputs.videos = {in.path("films")};
    inputs.logo = in.bmp("logo.bmp", 105, 105);
    inputs.out = in.path("out");
    const auto checked = maker::check(inputs, {in.path("bundle"), in.path("player")});
    ASSERT_TRUE(checked.plan) << checked.problems.front().message;
    maker::Events events;
    // At the "program" step, a plain file named mpeg is placed inside the hidden .out.making.*
    // folder, so making mpeg/DMPEG there fails with "Not a directory".
    events.atStep = [&](std::string_view step) {
        if (step != "program")
            return;
        for (const auto& entry : std::filesystem::directory_iterator(in.root()))
            if (entry.path().filename().native().starts_with(".out.making."))
                in.file((entry.path().filename() / "mpeg").native(), "in the way");
    };
    try {
        maker::make(*checked.plan, events);
        ADD_FAILURE() << "made a disc with a file where its player goes";
    } catch (const std::runtime_error& e) {
        // The message must name the path under OUT, not the hidden folder, and OUT must not exist
        // afterwards.
        const std::string message = e.what();
        EXPECT_NE(message.find("\"" + in.path("out/mpeg/DMPEG").native() + "\": Not a directory"),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find(".making."), std::string::npos) << message;
    }
    EXPECT_FALSE(std::filesystem::exists(in.path("out")));
}

// The disc folder is built beside OUT and the image beside itself: each place must hold its part,
// and one disk both. Needs a mount namespace of its own (root, or a user namespace) for the small
// disks; a child process mounts them and writes each case's problems to a file.
TEST(Maker, ADiscThatDoesNotFitIsRefusedBeforeAnyWork) {
    DiscFixture in;
    const auto film = in.file("films/a.mpg");
    std::filesystem::resize_file(film, 3'000'000);
    // A 3,000,000-byte film: per these cases, the 4 MB disk holds neither the disc folder nor the
    // image, and the 24 MB disk holds each but not both.
    const struct {
        std::string out, iso;   // relative to the fixture; "small" holds 4 MB, "mid" 24 MB
        std::string outProblem; // a part of the problem for OUT, or empty for none
        std::string isoProblem;
    } cases[] = {
        {"small/out", "", "small/out: the disc needs ", ""},
        {"out", "small/x.iso", "", "small/x.iso: the image needs "},
        {"mid/out", "mid/x.iso", "", "the disc folder and the image, on one disk, need "},
        {"out", "x.iso", "", ""},
    };
    const std::filesystem::path results = in.path("results");
    // The mounts happen in a child process so they never touch the test process. The results come
    // back through a file: per case, lines prefixed "out " or "iso ", ended by "--".
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Making "/" recursively private keeps the tmpfs mounts from propagating outside the new
        // namespace. Exit code 77 means no namespace could be made, and the parent skips.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", in.folder("small").c_str(), "tmpfs", 0, "size=4m") != 0 ||
            ::mount("tmpfs", in.folder("mid").c_str(), "tmpfs", 0, "size=24m") != 0)
            ::_exit(77);
        std::ofstream written(results);
        for (const auto& c : cases) {
            maker::Inputs inputs;
            inputs.videos = {in.path("films")};
            inputs.logo = in.path("no-logo.gif");
            inputs.out = in.path(c.out);
            if (!c.iso.empty())
                inputs.iso = in.path(c.iso);
            const auto checked = maker::check(inputs, {in.path("no-bundle"), in.path("no-player")});
            for (const auto& problem : checked.problems)
                if (problem.input == maker::Input::Out || problem.input == maker::Input::Iso)
                    written << (problem.input == maker::Input::Out ? "out " : "iso ")
                            << problem.message << '\n';
            written << "--\n";
        }
        // _exit runs no destructors, so the stream must be closed here or the results are lost.
        written.close(); // _exit flushes nothing
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Only reached after a normal exit; 77 is the child's sign that it could not set up its
    // mounts.
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    std::ifstream read(results);
    for (const auto& c : cases) {
        std::string out, iso, line;
        while (std::getline(read, line) && line != "--")
            (line.starts_with("out ") ? out : iso) += line.substr(4);
        for (const auto& [found, expected] : {std::pair{out, c.outProblem}, {iso, c.isoProblem}})
            if (expected.empty()) {
                EXPECT_EQ(found, "") << c.out << " " << c.iso;
            } else {
                EXPECT_NE(found.find(expected), std::string::npos) << found;
            }
        if (!c.outProblem.empty() || !c.isoProblem.empty()) {
            // Any case with a problem must also state how many MB are free in the fixture's root.
            EXPECT_NE((out + iso).find("MB is free in " + in.root().native()), std::string::npos)
                << out + iso;
        }
    }
}
