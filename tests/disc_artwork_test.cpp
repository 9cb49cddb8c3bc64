// SPDX-License-Identifier: MIT
// The publisher's artwork comes from the disc, which is outside input: it is read whole into
// memory, a damaged file gives one box and the built-in artwork, and nothing of it stays mapped.
#include "address_space.hpp"
#include "artwork_set.hpp"
#include "core/disc.hpp"
#include "core/disc_layout.hpp"
#include "core/posix_handles.hpp"
#include "core/program_folders.hpp"
#include "core/viewer_error.hpp"
#include "disc_fixture.hpp"
#include "ui/disc_artwork.hpp"
#include "ui/startup.hpp"
#include "window_fixture.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace {

// Every refusal message starts with this sentence. The tests then add the action, the quoted path
// and the detail, so a prefix match pins the first two parts.
const QString Damaged =
    QStringLiteral("The disc's artwork cannot be shown; the window shows its own instead.\n");

// What a screen reader hears as the credits card's description.
QString spokenCredits(TForm1& form) {
    // The credits card is Image3. Its accessible description is what the tests compare against the
    // disc's credits text or the built-in one.
    return QAccessible::queryAccessibleInterface(form.Image3)->text(QAccessible::Description);
}

QRgb rgb(const QPixmap& pixmap, int x, int y) {
    // The mask drops the alpha byte, so a pixel compares equal to a plain 0xRRGGBB constant
    // whatever its opacity.
    return pixmap.toImage().pixel(x, y) & 0xffffff;
}

void overwrite(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any loader reads the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The file is read as raw bytes so that a PNG's binary contents survive for splicing and
    // checksum repair.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The window on `disc` with the artwork in `folder`, the error box recorded.
struct ArtworkWindow {
    // The error box is replaced before startUp runs, so a message raised while the window starts
    // lands in `errors` instead of a modal box that would block the test.
    ArtworkWindow(const fs::path& disc, const fs::path& folder) : app(disc) {
        app.SetErrorBox([this](const QString& message) { errors << message; });
        startUp(app, folder);
    }
    TApplication app;
    QStringList errors;
};

// Whether this process maps any file in `folder`.
bool mapsFrom(const fs::path& folder) {
    // Each line of /proc/self/maps ends with the mapped file's path. A substring match therefore
    // catches any file mapped from inside `folder`.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(folder.string()) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(DiscArtwork, EachFileThereReplacesItsBuiltInOneAndAPictureOfAnotherSizeIsFitted) {
    DiscFixture disc;
    // No folder at all is not an error: the result simply has no background.
    EXPECT_FALSE(loadDiscArtwork(core::Disc(disc.root()), disc.path("none"))
                     .background); // no folder, no artwork

    const fs::path folder = disc.folder("artwork");
    overwrite(folder / layout::TitleFile, "Летний кинофестиваль 2026\n");
    DiscArtwork titleOnly = loadDiscArtwork(core::Disc(disc.root()), folder);
    EXPECT_EQ(titleOnly.title, QStringLiteral("Летний кинофестиваль 2026"));
    // Only the title file exists, so the pictures and the credits text stay empty. A partial set
    // is not refused.
    EXPECT_FALSE(titleOnly.background || titleOnly.credits || titleOnly.creditsText);

    writeArtworkSet(folder);
    // Twice as large and with a stripe on each side that cutting to the card's shape removes.
    QImage wide(2 * 129 + 40, 2 * 187, QImage::Format_RGB32);
    wide.fill(0xc04020);
    for (int y = 0; y < wide.height(); ++y)
        for (int x : {0, 1, wide.width() - 2, wide.width() - 1})
            wide.setPixel(x, y, 0x00ff00);
    wide.save(QString::fromStdString((folder / layout::CreditsFile).native()), "PNG");

    const DiscArtwork artwork = loadDiscArtwork(core::Disc(disc.root()), folder);
    ASSERT_TRUE(artwork.background && artwork.credits);
    EXPECT_EQ(artwork.background->size(), QSize(448, 336));
    EXPECT_EQ(rgb(*artwork.background, 0, 0), 0x2040c0u);
    EXPECT_EQ(artwork.credits->size(), QSize(129, 187));
    // Columns 0 and 128 must both show the fill colour, which proves the stripes on both sides
    // were cut away rather than scaled in.
    EXPECT_EQ(rgb(*artwork.credits, 0, 90), 0xc04020u);
    EXPECT_EQ(rgb(*artwork.credits, 128, 90), 0xc04020u);
    EXPECT_EQ(artwork.title, QStringLiteral("Summer Films 2026"));
    EXPECT_EQ(artwork.creditsText, QStringLiteral("Summer Films 2026.\nMade by the film club."));
}

TEST(DiscArtwork, AFileThatCannotBeUsedIsReportedWithItsReason) {
    ::alarm(30); // a case that would hang fails instead
    constexpr const char *Picture = "Cannot read picture", *File = "Cannot read file",
                         *Open = "Cannot open file", *Text = "Cannot use the text in";
    // The address space is capped at 512 MiB, so a loader that believed the huge declared size or
    // read the sparse file whole would fail to allocate.
    const AddressSpaceCap cap(std::size_t{512} << 20);
    const struct {
        const char* name;
        std::string_view file;
        std::function<void(const fs::path&)> damage;
        const char* action;
        QString detail; // after the file's name; empty for the decoder's own words
    } cases[] = {
        {"truncated picture",
         layout::BackgroundFile,
         [](const fs::path& f) { overwrite(f, readAll(f).substr(0, 300)); },
         Picture,
         {}},
        {"huge declared size",
         layout::CreditsFile,
         [](const fs::path& f) {
             std::string png = readAll(f);
             // Bytes 16 to 23 of a PNG are the header chunk's width and height. Overwriting them
             // declares a huge picture in a small file.
             png.replace(16, 8, std::string("\x00\x00\xea\x60\x00\x00\xea\x60", 8));
             // Without fixing the checksums, a CRC mismatch would refuse the file before the size
             // claim is ever tested.
             fixPngChecksums(png);
             overwrite(f, png);
         },
         Picture,
         {}},
        {"not a picture",
         layout::BackgroundFile,
         [](const fs::path& f) { overwrite(f, "GIF89a"); },
         Picture,
         {}},
        {"fifo", layout::CreditsFile,
         [](const fs::path& f) {
             // The FIFO replaces the picture in place, so only the check for a regular file can
             // refuse it.
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
         },
         File, QStringLiteral("it is not a regular file")},
        {"link to /dev/zero", layout::BackgroundFile,
         [](const fs::path& f) {
             fs::remove(f);
             // /dev/zero never ends. The link is refused for leaving the disc before anything is
             // read from it.
             fs::create_symlink("/dev/zero", f);
         },
         File, QStringLiteral("it lies outside the disc")},
        {"link to nothing", layout::CreditsFile,
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_symlink("gone.png", f);
         },
         Open, QStringLiteral("No such file or directory")},
        {"sparse 4 GiB", layout::BackgroundFile,
         [](const fs::path& f) { fs::resize_file(f, std::uintmax_t{4} << 30); }, File,
         QStringLiteral("it is larger than 8 MiB")},
        {"a folder", layout::TitleFile,
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         File, QStringLiteral("Is a directory")},
        {"title not UTF-8", layout::TitleFile, [](const fs::path& f) { overwrite(f, "Caf\xe9\n"); },
         Text, QStringLiteral("it is not UTF-8 text")},
        {"title with an escape", layout::TitleFile,
         [](const fs::path& f) { overwrite(f, "Films\x1b[2J"); }, Text,
         QStringLiteral("it holds a line break or another control character")},
        {"title of two lines", layout::TitleFile,
         [](const fs::path& f) { overwrite(f, "Films\nand more\n"); }, Text,
         QStringLiteral("it holds a line break or another control character")},
        {"empty title", layout::TitleFile, [](const fs::path& f) { overwrite(f, "\n"); }, Text,
         QStringLiteral("it is empty")},
        {"credits text too long", layout::CreditsTextFile,
         [](const fs::path& f) { overwrite(f, std::string(1001, 'x')); }, Text,
         QStringLiteral("it is 1001 characters long; at most 1000 fit")},
        {"credits text far too long", layout::CreditsTextFile,
         [](const fs::path& f) { overwrite(f, std::string(1 << 20, 'x')); }, File,
         QStringLiteral("it is larger than 4002 bytes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh disc so that one case's damage cannot leak into the next.
        DiscFixture disc;
        const fs::path folder = disc.folder("artwork");
        writeArtworkSet(folder);
        const fs::path file = folder / c.file;
        c.damage(file);
        try {
            loadDiscArtwork(core::Disc(disc.root()), folder);
            // Reaching this line means the damaged set was accepted, which is itself the failure.
            ADD_FAILURE() << "taken";
        } catch (const core::ViewerError& e) {
            const QString expected =
                Damaged + QString::fromStdString(c.action + (" \"" + file.string() + "\": "));
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(expected)) << message.toStdString();
            // An empty detail leaves the decoder's wording free; only the prefix up to the path is
            // pinned.
            if (!c.detail.isEmpty()) {
                EXPECT_EQ(message, expected + c.detail);
            }
        }
    }
    ::alarm(0);
}

// Memory short while the artwork is read: reported as a failure to read it, never an abort.
TEST(DiscArtwork, MemoryShortWhileReadingIsReportedNotAborted) {
#ifdef __SANITIZE_ADDRESS__
    // ASan ends the process on a failed allocation, so the path where a ViewerError is thrown
    // cannot be reached under it.
    GTEST_SKIP() << "the address sanitizer ends the process when an allocation fails";
#endif
    DiscFixture disc;
    const fs::path folder = disc.folder("artwork");
    writeArtworkSet(folder);
    // At 7 MiB the file passes the 8 MiB size bound, so the loader goes on to allocate. Under the
    // 1 MiB cap below, that allocation fails.
    fs::resize_file(folder / layout::BackgroundFile, std::uintmax_t{7} << 20); // under the bound
    std::string message;
    {
        // The cap lives only inside this block, so the comparison after it runs with the full
        // address space.
        const AddressSpaceCap cap(std::size_t{1} << 20);
        try {
            loadDiscArtwork(core::Disc(disc.root()), folder);
        } catch (const core::ViewerError& e) {
            message = e.what();
        }
    }
    // A failure of memory is reported against the folder, not against a single file.
    EXPECT_EQ(QString::fromStdString(message),
              Damaged +
                  QStringLiteral("Cannot read the artwork in \"%1\": there is not enough memory")
                      .arg(QString::fromStdString(folder.native())));
}

TEST(DiscArtworkWindow, ShowsThePublishersArtworkOrAfterOneBoxItsOwn) {
    DiscFixture disc;
    disc.folder("a");
    disc.folder("mpeg/li");
    const fs::path folder = disc.folder("artwork");
    writeArtworkSet(folder);
    {
        ArtworkWindow window(disc.root(), folder);
        EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join('\n').toStdString();
        TForm1& form = *Form1;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Summer Films 2026"));
        EXPECT_EQ(rgb(form.Image2->Picture(), 300, 60), 0x2040c0u);
        EXPECT_EQ(rgb(form.Image3->Picture(), 60, 90), 0xc04020u);
        EXPECT_EQ(spokenCredits(form),
                  QStringLiteral("Summer Films 2026.\nMade by the film club."));
    }
    // Only the PNG signature is left, so the credits picture is damaged while the title and the
    // background are still valid.
    overwrite(folder / layout::CreditsFile, "\x89PNG\r\n\x1a\n");
    ArtworkWindow window(disc.root(), folder);
    ASSERT_EQ(window.errors.size(), 1);
    EXPECT_TRUE(window.errors[0].startsWith(Damaged));
    TForm1& form = *Form1;
    // One damaged file drops the whole set, the valid title included. The window keeps its own
    // title.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("discfront")); // none of it, not the title
    // The built-in bitmap is converted to the shown pixmap's format so that the image comparison
    // is pixel for pixel.
    EXPECT_EQ(form.Image2->Picture().toImage(),
              QImage(QStringLiteral(":/assets/background.bmp"))
                  .convertToFormat(form.Image2->Picture().toImage().format()));
    EXPECT_EQ(spokenCredits(form), builtInCreditsText());
    EXPECT_TRUE(builtInCreditsText().startsWith(QStringLiteral("Videos on this disc")));
}

// The artwork is the disc's own and costs what the files are, not what they claim: a link that
// leads off the disc or loops and a chunk that claims more than the file holds are refused with
// one box naming the file by its path on the disc, and the window opens with its own artwork; a
// sliver of a picture is cut before it is scaled, and shown. All within a memory bound.
TEST(DiscArtworkWindow, LinksClaimsAndSliversWithinAMemoryBound) {
    ::alarm(60);
    // Offset 33 is just after the 8-byte signature and the 25-byte header chunk. The 22 inserted
    // bytes are a 4-byte length, 4-byte type, 10 bytes of data and a 4-byte zeroed CRC.
    const std::string textClaim = [] {
        std::string png = pngBytes(129, 187, 0xc04020);
        // After the header chunk: a text chunk claiming 2^31 - 1 bytes, holding a few.
        png.insert(33, std::string("\x7f\xff\xff\xff"
                                   "tEXtComment\0hi"
                                   "\0\0\0\0",
                                   22));
        return png;
    }();
    const struct {
        const char* name;
        std::function<void(const DiscFixture& disc, const fs::path& artwork, const fs::path& out)>
            change;
        // When `held` is true, the folder is reached through heldPath of an O_PATH descriptor on
        // .discfront, opened after the change is made.
        bool held;                // the program's way: the folder read through one held open
        // The box still names the file under `artwork`, the path on the disc, even when the folder
        // was reached through the held descriptor.
        std::string_view refused; // the file named in the box; empty when all is shown
        QString detail;
    } cases[] = {
        {"title linked inside the disc",
         [](const DiscFixture& disc, const fs::path& artwork, const fs::path&) {
             disc.file("notes/title.txt", "Summer Films 2026\n");
             fs::remove(artwork / layout::TitleFile);
             // The relative link resolves to notes/title.txt on the same disc, so it is accepted
             // and the title still shows.
             fs::create_symlink("../../notes/title.txt", artwork / layout::TitleFile);
         },
         false,
         {},
         {}},
        {"title linked to the host's file",
         [](const DiscFixture&, const fs::path& artwork, const fs::path& out) {
             std::ofstream(out / "hostname") << "host\n";
             fs::remove(artwork / layout::TitleFile);
             fs::create_symlink(out / "hostname", artwork / layout::TitleFile);
         },
         true, layout::TitleFile, QStringLiteral("it lies outside the disc")},
        {"background linked out",
         [](const DiscFixture&, const fs::path& artwork, const fs::path& out) {
             fs::rename(artwork / layout::BackgroundFile, out / "elsewhere.png");
             fs::create_symlink(out / "elsewhere.png", artwork / layout::BackgroundFile);
         },
         false, layout::BackgroundFile, QStringLiteral("it lies outside the disc")},
        {"artwork folder linked out",
         [](const DiscFixture&, const fs::path& artwork, const fs::path& out) {
             fs::rename(artwork, out / "artwork");
             fs::create_symlink(out / "artwork", artwork);
         },
         true, layout::BackgroundFile, QStringLiteral("it lies outside the disc")},
        {"title in a loop",
         [](const DiscFixture&, const fs::path& artwork, const fs::path&) {
             fs::remove(artwork / layout::TitleFile);
             fs::create_symlink("loop.txt", artwork / layout::TitleFile);
             // The two links point at each other. Resolving them ends with the system's error for
             // too many levels of symbolic links.
             fs::create_symlink(layout::TitleFile, artwork / "loop.txt");
         },
         false, layout::TitleFile, QStringLiteral("Too many levels of symbolic links")},
        {"chunk of 2^31 - 1 bytes",
         [&](const DiscFixture&, const fs::path& artwork, const fs::path&) {
             overwrite(artwork / layout::CreditsFile, textClaim);
         },
         false, layout::CreditsFile,
         QStringLiteral("a chunk claims 2147483647 bytes, more than the file holds")},
    };
    // Slivers in either direction: covering their place would take gigabytes.
    const struct {
        std::string_view file;
        // A 1 by 4000 background covering 448 by 336 would scale to 448 by 1,792,000 pixels, about
        // 3.2 GB at 4 bytes each. Loading it under the 256 MiB cap shows the picture is cut before
        // it is scaled.
        int width, height;
    } slivers[] = {{layout::BackgroundFile, 1, 4000},
                   {layout::BackgroundFile, 2, 7000},
                   {layout::CreditsFile, 1, 20000},
                   {layout::BackgroundFile, 20000, 1}};

    auto check = [](const DiscFixture& disc, const fs::path& folder, const fs::path& shown,
                    std::string_view refused, const QString& detail, QRgb backgroundPixel) {
        disc.folder("a");
        disc.folder("mpeg/li");
        // This cap applies to the whole window start, not only to the loader.
        const AddressSpaceCap cap(std::size_t{256} << 20);
        ArtworkWindow window(disc.root(), folder);
        TForm1& form = *Form1;
        if (refused.empty()) {
            EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join('\n').toStdString();
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Summer Films 2026"));
            EXPECT_EQ(rgb(form.Image2->Picture(), 300, 60), backgroundPixel);
            // Even a sliver must end up at the fixed background and card sizes.
            EXPECT_EQ(form.Image2->Picture().size(), QSize(448, 336));
            EXPECT_EQ(form.Image3->Picture().size(), QSize(129, 187));
            return;
        }
        ASSERT_EQ(window.errors.size(), 1);
        const QString file = QString::fromStdString((shown / refused).native());
        EXPECT_TRUE(window.errors[0].startsWith(Damaged + "Cannot "))
            << window.errors[0].toStdString();
        EXPECT_TRUE(window.errors[0].endsWith(" \"" + file + "\": " + detail))
            << window.errors[0].toStdString();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("discfront"));
        EXPECT_EQ(form.Image2->Picture().toImage(),
                  QImage(QStringLiteral(":/assets/background.bmp"))
                      .convertToFormat(form.Image2->Picture().toImage().format()));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `outside` is a second temporary tree. Links into it leave the disc while still pointing
        // at real files.
        DiscFixture disc, outside;
        const fs::path artwork = disc.folder(".discfront/artwork");
        writeArtworkSet(artwork);
        c.change(disc, artwork, outside.root());
        // The descriptor is opened after `change`, so in the folder-linked-out case
        // .discfront/artwork under it is already the link.
        const core::FileDescriptor held(
            ::open(artwork.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const fs::path folder = c.held ? fs::path(core::heldPath(held.get())) / "artwork" : artwork;
        check(disc, folder, artwork, c.refused, c.detail, 0x2040c0);
    }
    for (const auto& s : slivers) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        DiscFixture disc;
        const fs::path artwork = disc.folder(".discfront/artwork");
        writeArtworkSet(artwork);
        overwrite(artwork / s.file, pngBytes(s.width, s.height, 0x30a050));
        // Only a background sliver changes the sampled pixel. A credits sliver leaves the
        // background at writeArtworkSet's colour.
        check(disc, artwork, artwork, {}, {},
              s.file == layout::BackgroundFile ? 0x30a050 : 0x2040c0);
    }
    ::alarm(0);
}

// A stick changed while the program runs: nothing of the artwork is mapped, so a box shown
// afterwards (and the window's next paint) reads nothing from it.
TEST(DiscArtworkWindow, ArtworkChangedUnderneathARunningWindowThenABox) {
    ::alarm(30);
    DiscFixture disc;
    disc.bmp("a/f0.bmp", 105, 105);
    const fs::path frame = disc.bmp("a/f1.bmp", 105, 105);
    disc.folder("mpeg/li");
    const fs::path folder = disc.folder("artwork");
    writeArtworkSet(folder);
    // No SetErrorBox here, so the window's own QMessageBox is shown and can be found among the
    // top-level widgets.
    TApplication app(disc.root()); // the real error box
    startUp(app, folder);
    TForm1& form = *Form1;
    // With the timer off, frames advance only through `tick`, so the test controls when the
    // missing frame is reached.
    form.Timer1->SetEnabled(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // After the window has painted, no artwork file is mapped. Truncating the files below
    // therefore cannot fault a later paint.
    EXPECT_FALSE(mapsFrom(folder));

    // Every artwork file is cut to zero bytes. Anything the window still read from them would now
    // show empty or fail.
    for (const auto& entry : fs::directory_iterator(folder))
        fs::resize_file(entry.path(), 0);
    fs::remove(frame);
    // Step and index are set so that the two ticks walk onto f1.bmp, which was just removed.
    FrameStep = 1;
    FrameIndex = -1;
    tick(form, 2); // a frame gone: the box
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    ASSERT_EQ(boxes.size(), 1);
    // The box can still be painted after the artwork files were emptied.
    EXPECT_FALSE(boxes[0]->grab().isNull());
    // The form still paints the publisher's background colour, held in memory rather than read
    // back from the emptied file.
    EXPECT_EQ(rgb(form.grab(), 7 + 300, 7 + 60), 0x2040c0u); // still the publisher's
    boxes[0]->button(QMessageBox::Ok)->click();
    // This short wait lets the box close before the click on Label2 is sent.
    QTest::qWait(20);
    form.Label2Click(form.Label2);
    ::alarm(0);
}
