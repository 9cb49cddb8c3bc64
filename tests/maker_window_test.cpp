// SPDX-License-Identifier: MIT
#include "address_space.hpp"
#include "disc_fixture.hpp"
#include "maker/window/library_making.hpp"
#include "maker/window/maker_form.hpp"
#include "maker/window/preview_disc.hpp"
#include "ui/Unit1.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString q(const fs::path& path) {
    return QString::fromStdString(path.native());
}

// A picture of one colour, in a format of the publisher's choosing.
fs::path picture(const DiscFixture& folder, std::string_view name, QRgb colour, int w = 300,
                 int h = 200) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const fs::path file = folder.path(name);
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(image.save(q(file)));
    return file;
}

// A one-second clip ffmpeg can read, as a publisher's camera or editor gives one.
fs::path clip(const DiscFixture& folder, std::string_view name) {
    const fs::path file = folder.path(name);
    fs::create_directories(file.parent_path());
    const std::string command = "ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=25 "
                                "-t 1 -c:v mpeg1video -f mpeg -y '" +
                                file.native() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return file;
}

// Every entry under `folder`, with its size and time, to see nothing of it changed.
std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(const fs::path& folder) {
    std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        entries[e.path()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return entries;
}

class MakerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<MakerForm>(
            std::make_unique<LibraryMaking>(maker::Installation::beside(DISC_MAKER)));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window() != nullptr; }));
    }

    TForm1* window() const { return form->preview()->window(); }

    // Every problem the form shows, for a failure's message.
    std::string problems() const {
        QStringList all;
        for (int i = 0; i <= static_cast<int>(Input::Image); ++i)
            all << form->problemText(static_cast<Input>(i));
        return all.join(u'|').toStdString();
    }

    // Lets a change reach the preview: the window started anew on the changed disc.
    void settle() {
        TForm1* before = window();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window() != before; }, 2000));
        QTest::qWait(50);
    }

    DiscFixture publisher; // their own folders, never written to
    std::unique_ptr<MakerForm> form;
};

} // namespace

// Their videos listed under the names the disc gives them, in their folders; the rest left out;
// and nothing of theirs touched.
TEST_F(MakerWindowTest, ThePreviewIsTheDiscsWindowListingTheirVideos) {
    publisher.file("films/Fête d'été.mp4", "x");
    publisher.file("films/b.MPG", "x");
    publisher.file("films/b.mp4", "x"); // gives way to the name the browser lists already
    publisher.file("films/README.txt", "x");
    publisher.file("films/.hidden.mpg", "x");
    publisher.file("films/cuts/c.webm", "x");
    publisher.file("more/d.mkv", "x");
    // Their player, which notes what it was asked to play.
    const fs::path player = publisher.file(
        "player.sh",
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.played\"\n");
    fs::permissions(player, fs::perms::owner_all);
    const auto before = snapshot(publisher.root());

    form->addVideoFolder(q(publisher.path("films")));
    form->addVideoFolder(q(publisher.path("more")));
    form->setPath(Input::Player, q(player));
    settle();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->parentWidget(), form->preview());

    QTest::mouseClick(window()->Label3, Qt::LeftButton); // VIEW
    ASSERT_TRUE(window()->flb2->isVisible());
    QStringList listed;
    for (int i = 0; i < window()->flb2->Count(); ++i)
        listed << QString::fromStdString(window()->flb2->Item(i));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("b (2).mpg"), QStringLiteral("b.MPG"),
                                   QStringLiteral("Fête d'été.mpg")}));
    EXPECT_EQ(form->problemText(Input::Videos), QString());

    // PLAY plays their own file with their player, as the disc will play its copy.
    window()->flb2->SetItemIndex(2);
    QTest::mouseClick(window()->Label1, Qt::LeftButton);
    const fs::path played = player.native() + ".played";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(played); }, 10000));
    std::ifstream said(played);
    const std::string asked((std::istreambuf_iterator<char>(said)), {});
    EXPECT_EQ(asked, "-l0\n" + publisher.path("films/Fête d'été.mp4").native() + "\n");
    fs::remove(played);
    EXPECT_EQ(snapshot(publisher.root()), before);

    // EXIT in the preview leaves the maker open.
    QTest::mouseClick(window()->Label2, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(window()->isVisible());
}

// A video named without a video ending shows in the preview once the maker has found it to be
// one, under the name the disc gives it; a file that is not a video never shows.
TEST_F(MakerWindowTest, AVideoNamedWithoutAVideoEndingIsListedOnceFound) {
    clip(publisher, "films/holiday");
    publisher.file("films/notes", "not a video");
    form->addVideoFolder(q(publisher.path("films")));
    const auto listed = [&] {
        QStringList names;
        TForm1* shown = window();
        if (!shown)
            return names;
        if (!shown->flb2->isVisible())
            QTest::mouseClick(shown->Label3, Qt::LeftButton); // VIEW
        for (int i = 0; i < shown->flb2->Count(); ++i)
            names << QString::fromStdString(shown->flb2->Item(i));
        return names;
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return listed() == QStringList{QStringLiteral("holiday.mpg")}; }, 30000))
        << listed().join(u',').toStdString() << " " << problems();
}

// Every problem at once, each under its own input, in words a publisher acts on; Make then
// starts nothing.
TEST_F(MakerWindowTest, EveryProblemIsShownUnderItsInput) {
    publisher.file("films/a.mpg", "not a video");
    publisher.file("films/README.txt", "not a video either, and not named as one");
    publisher.file("notes.txt", "not a picture");
    form->addVideoFolder(q(publisher.path("films")));
    form->addVideoFolder(q(publisher.path("films")));
    form->setPath(Input::Background, q(publisher.path("notes.txt")));
    form->setPath(Input::Credits, q(publisher.path("gone.png")));
    form->setPath(Input::Player, q(publisher.file("player.sh", "#!sh\n")));
    form->setPath(Input::Folder, q(publisher.path("no/such/folder/disc")));
    form->findChild<QLineEdit*>(QStringLiteral("title"))->setText(QString(120, u'x'));
    settle();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->problemText(Input::Videos).contains(QStringLiteral("ffmpeg")); }, 30000))
        << problems();

    const struct {
        Input input;
        const char* says;
    } cases[] = {
        {Input::Videos, "given twice"},
        {Input::Videos, "a.mpg: not a video ffmpeg can read"}, // the maker's own check
        {Input::Videos, "films: left out, not videos: README.txt"},
        {Input::Background, "notes.txt: not a picture"},
        {Input::Credits, "gone.png"},
        {Input::Title, "120 characters long"},
        {Input::Player, "Note: "}, // a warning: it may not start on viewers' computers
        {Input::Player, "without a full path"},
        {Input::Folder, "folder"},
        {Input::Logo, ""}, // not given yet: not a problem before Make
    };
    for (const auto& c : cases) {
        const QString text = form->problemText(c.input);
        if (*c.says)
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        else
            EXPECT_EQ(text, QString());
    }

    form->findChild<QPushButton*>(QStringLiteral("make"))->click();
    EXPECT_TRUE(form->problemText(Input::Logo).contains(QStringLiteral("Choose a logo")));
    EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("make"))->isEnabled());
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("summary"))
                    ->text()
                    .startsWith(QStringLiteral("Nothing was made")));
    // Read out with the input: a screen reader hears it when the line takes the focus.
    EXPECT_TRUE(form->findChild<QLineEdit*>(QStringLiteral("title"))
                    ->accessibleDescription()
                    .contains(QStringLiteral("120 characters long")));
}

// Make shows each step with a bar; Cancel stops it and leaves nothing behind; a second run
// makes the disc.
TEST_F(MakerWindowTest, MakeShowsItsStepsAndCancelLeavesNothingBehind) {
    // A clip for a logo: its frames and the copying of the videos are the long steps.
    clip(publisher, "films/clip.mpg");
    publisher.file("films/notes.txt", "left out, and no reason not to make the disc");
    const fs::path logo = clip(publisher, "spin.mpg");
    DiscFixture out;
    DiscFixture scratch;
    ::setenv("TMPDIR", scratch.root().c_str(), 1);
    form->addVideoFolder(q(publisher.path("films")));
    form->setPath(Input::Logo, q(logo));
    form->setPath(Input::Folder, q(out.path("disc")));
    // A player the maker warns of: a note, which does not stop Make.
    form->setPath(Input::Player, q(publisher.file("player.sh", "#!sh\n")));
    auto* make = form->findChild<QPushButton*>(QStringLiteral("make"));
    auto* cancel = form->findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return form->problemText(Input::Player).startsWith(QStringLiteral("Note: ")) &&
                   form->problemText(Input::Videos).contains(QStringLiteral("notes.txt"));
        },
        30000))
        << problems();

    make->click();
    ASSERT_TRUE(cancel->isEnabled());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !form->findChildren<QProgressBar*>().isEmpty(); }, 60000));
    cancel->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return make->isEnabled(); }, 60000));
    EXPECT_TRUE(fs::is_empty(out.root()));
    EXPECT_TRUE(fs::is_empty(scratch.root()));

    make->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return make->isEnabled(); }, 240000));
    ::unsetenv("TMPDIR");
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("summary"))
                    ->text()
                    .startsWith(QStringLiteral("Made ") + q(out.path("disc"))))
        << problems();
    EXPECT_TRUE(fs::is_regular_file(out.path("disc/mpeg/li/clip.mpg")));
    EXPECT_GE(form->findChildren<QProgressBar*>().size(), 2);
    for (const QProgressBar* bar : form->findChildren<QProgressBar*>())
        EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(fs::is_empty(scratch.root()));
}

// The preview shows their background, credits card and title as the disc will.
TEST_F(MakerWindowTest, ThePreviewShowsTheirArtwork) {
    const auto pixel = [&](TImage* image, QPoint at) {
        return image->grab().toImage().pixel(at) & 0xffffff;
    };
    const QRgb builtIn = pixel(window()->Image2, {300, 50});
    form->setPath(Input::Background, q(picture(publisher, "sky.png", 0xff3366cc, 1024, 768)));
    form->setPath(Input::Credits, q(picture(publisher, "card.png", 0xffcc6633, 400, 600)));
    form->findChild<QLineEdit*>(QStringLiteral("title"))->setText(QStringLiteral("Été 2026"));
    settle();
    ASSERT_NE(builtIn, 0x3366ccu);
    EXPECT_EQ(pixel(window()->Image2, {300, 50}), 0x3366ccu);
    EXPECT_EQ(pixel(window()->Image3, {60, 90}), 0xcc6633u);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Été 2026"));

    form->setPath(Input::Background, {}); // back to the built-in one
    settle();
    EXPECT_EQ(pixel(window()->Image2, {300, 50}), builtIn);
}

// The logo animates in the preview from the frames the maker made of it.
TEST_F(MakerWindowTest, TheLogoAnimatesInThePreviewOnceItsFramesAreMade) {
    const fs::path logo = picture(publisher, "logo.png", 0xff00c000, 90, 60);
    form->setPath(Input::Logo, q(logo));
    const auto centre = [&] {
        TForm1* shown = window();
        return shown ? shown->Image1->grab().toImage().pixel(52, 52) & 0xffffff : 0;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return centre() == 0x00c000; }, 60000))
        << std::hex << centre() << " " << problems();
    EXPECT_EQ(form->problemText(Input::Logo), QString());
}

// Dropped from the file manager: a folder anywhere is a folder of videos, a file on a line is
// that input.
TEST_F(MakerWindowTest, FoldersAndFilesDroppedOntoTheWindowAreTaken) {
    publisher.file("films/a.mpg", "x");
    const fs::path sky = picture(publisher, "sky.png", 0xff3366cc);
    const auto drop = [](QWidget* onto, const fs::path& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(q(path))});
        const QPoint at(onto->width() / 2, onto->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &dropped);
    };
    drop(form.get(), publisher.path("films"));
    auto* background = form->findChild<QLineEdit*>(QStringLiteral("the background picture"));
    ASSERT_NE(background, nullptr);
    drop(background, sky);
    settle();
    EXPECT_EQ(form->inputs().videoFolders, QStringList{q(publisher.path("films"))});
    EXPECT_EQ(form->inputs().background, q(sky));
    EXPECT_EQ(window()->Image2->grab().toImage().pixel(300, 50) & 0xffffff, 0x3366ccu);
}

// A screen reader names every input by its label and tells every button apart.
TEST_F(MakerWindowTest, EveryInputHasALabelAndEveryButtonItsOwnName) {
    QSet<const QWidget*> labelled;
    for (const QLabel* label : form->findChildren<QLabel*>())
        if (label->buddy())
            labelled << label->buddy();
    QStringList names;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (form->preview()->isAncestorOf(widget))
            continue; // the disc's own window, with its own tests
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
            qobject_cast<QListWidget*>(widget)) {
            EXPECT_TRUE(labelled.contains(widget)) << widget->objectName().toStdString();
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const QString name = button->accessibleName().isEmpty() ? button->text().remove(u'&')
                                                                    : button->accessibleName();
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
            names << name;
        }
    }
    EXPECT_GE(names.size(), 10);
}

// The names the browser lists: "*.mpg", the rest made so, and what is not a video left out.
// A sliver of a picture (1 x 4000) fills the background as any picture does, within memory:
// scaled whole before it was cut, it took the window to 3 GB.
TEST(PreviewDisc, ASliverOfAPictureFillsTheBackgroundWithinMemory) {
    DiscFixture publisher;
    const fs::path sliver = picture(publisher, "sliver.png", 0xff3366cc, 1, 4000);
    PreviewDisc disc;
    QString why;
    {
        const AddressSpaceCap cap(std::size_t{256} << 20);
        why = disc.setBackground(q(sliver));
    }
    EXPECT_EQ(why, QString());
    const QImage made(q(disc.root() / core::layout::ProgramFolder / core::layout::ArtworkFolder /
                        core::layout::BackgroundFile));
    EXPECT_EQ(made.size(),
              QSize(core::layout::BackgroundSize.width, core::layout::BackgroundSize.height));
    EXPECT_EQ(made.pixel(made.width() / 2, made.height() / 2) & 0xffffff, 0x3366ccu);
}

TEST(DiscVideoName, IsTheNameTheBrowserLists) {
    const struct {
        const char* file;
        const char* name;
    } cases[] = {{"a.mpg", "a.mpg"},      {"A.MPG", "A.MPG"},       {"clip.mp4", "clip.mpg"},
                 {"x.y.webm", "x.y.mpg"}, {"Film.MKV", "Film.mpg"}, {"notes.txt", ""},
                 {"cover.jpg", ""},       {"Thumbs.db", ""},        {"noending", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(discVideoName(QString::fromUtf8(c.file)), QString::fromUtf8(c.name)) << c.file;
}
