// SPDX-License-Identifier: MIT
// The disc's player on streams made by ffmpeg here: what it shows, what it says, its keys, and
// its pictures against ffmpeg's own decoding of the same frames.
#include "player/playback.hpp"
#include "player/player_window.hpp"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using player::Playback;

namespace {

// Made once for all tests: small clips of a moving test picture and a tone.
class Clips {
public:
    // The folder name carries the process id, so test processes running side by side each get
    // their own clips. The constructor runs ffmpeg once per clip and throws on the first failure,
    // and that failure surfaces at the first call to clips().
    Clips() : dir_(fs::temp_directory_path() / ("player-test-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        const std::string picture = " -f lavfi -i testsrc2=size=352x288:rate=25:duration=2";
        const std::string wide = " -f lavfi -i testsrc2=size=720x576:rate=25:duration=2";
        const std::string tone = " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2";
        // Each clip lasts two seconds at 25 frames a second, which gives 50 pictures, and -g 12
        // asks for a key frame every 12 frames.
        make("mpeg1-mp2.mpg", picture + tone + " -c:v mpeg1video -g 12 -q:v 3 -c:a mp2 -f mpeg");
        make("mpeg2-mp2.mpg", picture + tone + " -c:v mpeg2video -g 12 -q:v 3 -c:a mp2 -f vob");
        make("mpeg2-mp3.mpg",
             picture + tone + " -c:v mpeg2video -g 12 -q:v 3 -c:a libmp3lame -f vob");
        make("mpeg2-ac3.mpg", picture + tone + " -c:v mpeg2video -g 12 -q:v 3 -c:a ac3 -f vob");
        // A 720x576 picture marked 16:9 is expected below to display as 1024x576, since 576 * 16 /
        // 9 = 1024.
        make("wide.mpg",
             wide + tone + " -c:v mpeg2video -aspect 16:9 -g 12 -q:v 5 -c:a mp2 -f vob");
        // The clip lasts 30 seconds, which leaves room for the key test to seek 10 seconds either
        // way and to click at three quarters of the bar.
        make("long.mpg", " -f lavfi -i testsrc2=size=160x120:rate=25:duration=30" +
                             std::string(" -f lavfi -i sine=frequency=440:duration=30") +
                             " -c:v mpeg2video -g 12 -q:v 8 -c:a mp2 -f vob");
        // The same bytes under an upper-case name and extension must play exactly like
        // mpeg1-mp2.mpg in the first test.
        fs::copy_file(path("mpeg1-mp2.mpg"), path("SHOUTED.MPG"));
        // Cut in the middle, as a copy that stopped half-way.
        fs::copy_file(path("mpeg2-mp2.mpg"), path("cut.mpg"));
        // Halving a two-second clip leaves about its first second, so its case expects a last
        // picture near 1.0 s with a wider tolerance.
        fs::resize_file(path("cut.mpg"), fs::file_size(path("cut.mpg")) / 2);
        std::ofstream noise(path("noise.mpg"), std::ios::binary);
        // A fixed seed makes the 200000 bytes the same on every run, so refusing noise.mpg is
        // reproducible. Each step writes bits 16 and up of the state, truncated to a char.
        unsigned state = 12345;
        for (int i = 0; i < 200000; ++i) {
            state = state * 1103515245u + 12345u;
            noise.put(static_cast<char>(state >> 16));
        }
    }
    // Removes every clip together with the folder when the static instance is destroyed at program
    // exit.
    ~Clips() { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).native(); }

    // ffmpeg's own decoding of `name`, every frame as 32-bit pixels of the picture's size.
    std::vector<QImage> reference(const std::string& name, QSize size) const {
        // The raw file lies in the clips' folder, so the destructor removes it as well.
        const std::string raw = path(name + ".raw");
        // On a little-endian machine, raw bgra pixels have the same byte layout as
        // QImage::Format_RGB32, so they can be read straight into an image.
        run("-i " + path(name) + " -f rawvideo -pix_fmt bgra " + raw);
        std::ifstream in(raw, std::ios::binary);
        std::vector<QImage> frames;
        while (true) {
            QImage frame(size, QImage::Format_RGB32);
            // One 352x288 frame takes 352 * 288 * 4 = 405504 bytes. A short read at the end stops
            // the loop, so a partial last frame is dropped.
            if (!in.read(reinterpret_cast<char*>(frame.bits()), frame.sizeInBytes()))
                break;
            frames.push_back(frame);
        }
        return frames;
    }

private:
    // The output path goes last, so `how` must hold only the inputs and options.
    void make(const std::string& name, const std::string& how) const {
        run(how + " " + path(name));
    }
    static void run(const std::string& arguments) {
        // -y overwrites leftovers, -nostdin keeps ffmpeg from reading the terminal, and -v error
        // prints only errors.
        const std::string command = "ffmpeg -nostdin -v error -y " + arguments;
        // Any nonzero status throws, which fails the test that first asked for the clips.
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }
    fs::path dir_;
};

const Clips& clips() {
    // The function-local static makes the clips once per process, on first use only, and destroys
    // them at exit.
    static const Clips made;
    return made;
}

// The mean difference of two pictures of one size, per channel.
double difference(const QImage& a, const QImage& b) {
    // Both pictures are converted so their pixels can be read as QRgb, whatever format the player
    // hands back.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size())
        return 255;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // The sum is divided by three channels times the pixel count. For example, every pixel off by
    // 3 in red only gives 3 / 3 = 1.0.
    return sum / (3.0 * x.width() * x.height());
}

// No sound device, whatever the machine has: no PulseAudio server, an ALSA without devices.
struct NoSound {
    // Points PulseAudio at a socket that does not exist and ALSA at a config holding only a blank
    // line. The variables are set before any Playback is made.
    NoSound() {
        ::setenv("PULSE_SERVER", "unix:/nonexistent/pulse", 1);
        std::ofstream(conf_) << "\n";
        ::setenv("ALSA_CONFIG_PATH", conf_.c_str(), 1);
    }
    // Removes both variables and the blank config, so the next test starts without them.
    ~NoSound() {
        ::unsetenv("PULSE_SERVER");
        ::unsetenv("ALSA_CONFIG_PATH");
        fs::remove(conf_);
    }
    // Every NoSound shares this one file name; each test makes and removes it in turn.
    std::string conf_ = fs::temp_directory_path() / "player-test-alsa.conf";
};

// Plays `file` in a window until it closes by itself; the seconds of every picture shown.
std::vector<double> playToTheEnd(Playback& playback, player::PlayerWindow* window = nullptr) {
    // The window hiding itself is the sign that the clip has ended, and `shown` collects each
    // frame's time until then.
    std::vector<double> shown;
    std::unique_ptr<player::PlayerWindow> own;
    // When no window is given, a temporary one is made, and it is destroyed on return.
    if (!window) {
        own = std::make_unique<player::PlayerWindow>(playback, QStringLiteral("clip"));
        window = own.get();
    }
    // The window's earlier handler is kept as `also` and called after each time is recorded, so a
    // caller's own onFrameShown still runs.
    window->onFrameShown = [&, also = window->onFrameShown](const player::ShownFrame& frame) {
        shown.push_back(frame.seconds);
        if (also)
            also(frame);
    };
    window->resize(320, 246);
    window->show();
    playback.start("test");
    // Runs the event loop for up to 60 seconds. A timeout records a failure but still returns
    // whatever was shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 60000));
    return shown;
}

} // namespace

TEST(PlayerTest, PlaysEachKindOfStreamToItsEndAndRefusesWhatIsNoVideo) {
    NoSound quiet;
    const struct {
        const char* file;
        QSize displaySize; // empty: not a video
        double duration;   // of what can be shown
    } cases[] = {
        {"mpeg1-mp2.mpg", {352, 288}, 2.0}, {"mpeg2-mp2.mpg", {352, 288}, 2.0},
        {"mpeg2-mp3.mpg", {352, 288}, 2.0}, {"mpeg2-ac3.mpg", {352, 288}, 2.0},
        {"wide.mpg", {1024, 576}, 2.0},     {"SHOUTED.MPG", {352, 288}, 2.0},
        {"cut.mpg", {352, 288}, 1.0},       {"noise.mpg", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty size marks a file that must be refused: constructing Playback has to throw
        // NotPlayable. rfind(..., 0) == 0 checks that the message begins with the quoted file
        // name.
        if (c.displaySize.isEmpty()) {
            try {
                Playback playback(clips().path(c.file));
                ADD_FAILURE() << "played";
            } catch (const player::NotPlayable& e) {
                EXPECT_EQ(std::string(e.what()).rfind("\"noise.mpg\" is not a video the player "
                                                      "can play: ",
                                                      0),
                          0u)
                    << e.what();
            }
            continue;
        }
        Playback playback(clips().path(c.file));
        EXPECT_EQ(playback.displaySize(), c.displaySize);
        // Every playable clip carries a tone, so hasSound is expected even though NoSound leaves
        // no device to play it on.
        EXPECT_TRUE(playback.hasSound());
        const std::vector<double> shown = playToTheEnd(playback);
        ASSERT_FALSE(shown.empty());
        // The first picture and the last are always shown, whatever was dropped between.
        EXPECT_NEAR(shown.front(), 0.0, 0.05);
        // In a two-second clip at 25 fps, the last picture starts at 2.0 - 0.04 = 1.96 s. The cut
        // clip ends wherever its bytes stop, hence the tolerance of 0.4.
        EXPECT_NEAR(shown.back(), c.duration - 0.04, c.file == std::string("cut.mpg") ? 0.4 : 0.05);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        // Even the cut file must end as finished with no read problem reported.
        EXPECT_TRUE(playback.finished());
        EXPECT_EQ(playback.readProblem(), "");
    }
}

TEST(PlayerTest, ShowsTheFramesFfmpegDecodes) {
    NoSound quiet;
    const QSize size(352, 288);
    const std::vector<QImage> reference = clips().reference("mpeg2-mp2.mpg", size);
    // Two seconds at 25 fps gives 50 reference frames.
    ASSERT_EQ(reference.size(), 50u);
    Playback playback(clips().path("mpeg2-mp2.mpg"));
    playback.setTargetSize(size); // no scaling: only the decoding and the colours count
    // Starting paused means a picture arrives only after start or after a seek.
    playback.setPaused(true);
    playback.start("test");
    // Paused, at the start and then after seeks: the picture shown there and ffmpeg's.
    for (const double at : {-1.0, 1.0, 0.5, 1.6}) {
        SCOPED_TRACE(at);
        if (at >= 0)
            playback.seek(at);
        std::optional<player::ShownFrame> frame;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (frame = playback.nextFrame()).has_value(); }, 10000));
        ASSERT_EQ(frame->picture.size(), size);
        // Gives the frame's index in ffmpeg's decoding: 1.6 s * 25 = 40, so reference[40].
        const auto n = static_cast<std::size_t>(std::lround(frame->seconds * 25));
        // The neighbour n + 1 must exist for the comparison below; at 1.6 s, 41 < 50.
        ASSERT_LT(n + 1, reference.size());
        // The tolerance is just over one frame period of 0.04 s.
        EXPECT_NEAR(frame->seconds, std::max(at, 0.0), 0.041); // the frame of the place asked for
        EXPECT_LT(difference(frame->picture, reference[n]), 1.5);
        // And it is that frame, not its neighbour.
        EXPECT_GT(difference(frame->picture, reference[n + 1]),
                  difference(frame->picture, reference[n]));
        EXPECT_FALSE(playback.nextFrame().has_value()); // paused: nothing more
    }
}

TEST(PlayerTest, KeysPauseSeekChangeTheVolumeAndClose) {
    NoSound quiet;
    Playback playback(clips().path("long.mpg"));
    player::PlayerWindow window(playback, QStringLiteral("long"));
    int shown = 0;
    window.onFrameShown = [&](const player::ShownFrame&) { ++shown; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    playback.start("test");
    // More than two pictures shown means playback is running before any key is pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown > 2; }, 10000));

    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(playback.paused());
    const double pausedAt = playback.position();
    QTest::qWait(200);
    // After 200 ms of pause, the position must not have moved at all, hence exact equality.
    EXPECT_EQ(playback.position(), pausedAt);

    QTest::keyClick(&window, Qt::Key_Right);
    // Right seeks 10 s forward even while paused. The tolerance is one frame plus a little.
    EXPECT_NEAR(playback.position(), pausedAt + 10, 0.041);
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_Left);
    // Right and then Left comes back to the same place. The tolerance is doubled for the two
    // seeks.
    EXPECT_NEAR(playback.position(), pausedAt + 10, 0.081);
    // Paused after a seek, the picture there is shown.
    shown = 0;
    // A seek while paused must show the picture at the new place exactly once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 10000));
    EXPECT_NEAR(playback.position(), pausedAt + 10, 0.081);
    // A click on the position bar goes there.
    auto* bar = window.findChild<QWidget*>(QStringLiteral("position"));
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, bar->height() / 2));
    // Three quarters of the bar on a 30 s clip is 22.5 s.
    EXPECT_NEAR(playback.position(), 22.5, 0.1);
    QTest::keyClick(&window, Qt::Key_Left);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&window, Qt::Key_Left);
    // Four presses of Left from 22.5 s give 12.5, 2.5, and then 0 twice: seeking back past the
    // start stops exactly at zero.
    EXPECT_EQ(playback.position(), 0.0);

    auto* message = window.findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    QTest::keyClick(&window, Qt::Key_Down);
    QTest::keyClick(&window, Qt::Key_Down);
    // Two presses of Down give 8 tenths, which means one tenth per step from a start of 10 tenths.
    EXPECT_EQ(window.volumeTenths(), 8);
    EXPECT_EQ(message->text(), QStringLiteral("Volume 80%"));
    QTest::keyClick(&window, Qt::Key_M);
    EXPECT_TRUE(window.muted());
    EXPECT_EQ(message->text(), QStringLiteral("Muted"));
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_FALSE(window.muted());
    // Up after mute both unmutes and raises the volume, from 8 to 9 tenths.
    EXPECT_EQ(window.volumeTenths(), 9);

    QTest::keyClick(&window, Qt::Key_F);
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
    // A double-click on the picture leaves full screen, just as F entered it.
    QTest::mouseDClick(window.pictureArea(), Qt::LeftButton);
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);

    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_FALSE(playback.paused());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(PlayerTest, WithoutASoundDeviceThePictureStillPlaysAndTheWindowSaysSoOnce) {
    NoSound quiet;
    Playback playback(clips().path("mpeg1-mp2.mpg"));
    player::PlayerWindow window(playback, QStringLiteral("clip"));
    auto* message = window.findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    int sawNoSound = 0;
    window.onFrameShown = [&](const player::ShownFrame&) {
        // The message must be visible while a picture is shown, not merely set, for the notice to
        // count.
        if (message->isVisible() && message->text().startsWith(QStringLiteral("No sound: ")))
            sawNoSound = 1;
    };
    const std::vector<double> shown = playToTheEnd(playback, &window);
    EXPECT_GT(shown.size(), 1u);
    // The last picture of a two-second clip starts at 1.96 s, and it is still reached without
    // sound.
    EXPECT_NEAR(shown.back(), 1.96, 0.05);
    EXPECT_NE(playback.soundProblem(), "");
    EXPECT_EQ(sawNoSound, 1);
}

TEST(PlayerTest, ScreenReadersFindItsControlsByName) {
    NoSound quiet;
    Playback playback(clips().path("mpeg1-mp2.mpg"));
    player::PlayerWindow window(playback, QStringLiteral("mpeg1-mp2"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("mpeg1-mp2"));
    // Screen readers find the picture area and the bar by these accessible names, separate from
    // the object names the tests search for.
    EXPECT_EQ(window.pictureArea()->accessibleName(), QStringLiteral("Video"));
    auto* bar = window.findChild<QWidget*>(QStringLiteral("position"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("Position"));
}
