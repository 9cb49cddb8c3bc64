// SPDX-License-Identifier: MIT
#include "maker/window/preview_disc.hpp"

#include "core/disc_layout.hpp"
#include "core/video_names.hpp"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A folder given by mistake (a home folder) must not hold the window up.
constexpr std::size_t VideosPerFolderLimit = 5000;

// The bytes come from QFile::encodeName, so they match what QFile::decodeName turns back into a
// QString elsewhere in this file.
fs::path pathOf(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// A root-relative path of the disc's layout ("\mpeg\li") under `root`.
fs::path under(const fs::path& root, std::string_view rootRelative) {
    // Layout paths use backslashes and start at the disc's root. Dropping that root with
    // relative_path keeps the join under `root`: "\mpeg\li" becomes "/mpeg/li", then "mpeg/li",
    // giving root/mpeg/li. Joined as an absolute path, it would replace `root` instead.
    std::string relative(rootRelative);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return root / fs::path(relative).relative_path();
}

void writeFile(const fs::path& file, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and commit puts it in place, so a failed write leaves
    // no partial file. A short write or a failed commit throws with Qt's error text.
    QSaveFile out(QFile::decodeName(file.c_str()));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error("cannot write " + file.string() + ": " +
                                 out.errorString().toStdString());
}

// `file` scaled to cover `size` and cut to it, centred, as the disc shows a picture. It is cut
// to the size's shape first: scaled whole, a sliver of a picture (1 x 4000) would take gigabytes.
// The reader's allocation limit bounds what a picture's header may claim.
QImage covering(const QString& file, core::layout::Size size, QString& why) {
    QImageReader reader(file);
    // The picture's orientation tag is applied before its size is used.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        why = QStringLiteral("It cannot be read as a picture (%1).").arg(reader.errorString());
        return {};
    }
    const QSize target(size.width, size.height);
    // `shape` is the target's proportions fitted inside the picture, at least 1x1. For a 4000x1000
    // picture and a 640x480 target, 640x480 fitted into 4000x1000 gives 1333x1000, which is cut
    // from the centre.
    const QSize shape = target.scaled(picture.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    picture = picture.copy(QRect(
        QPoint((picture.width() - shape.width()) / 2, (picture.height() - shape.height()) / 2),
        shape));
    // Once cut, the picture matches the target's proportions up to rounding, so the expanding
    // scale overshoots by at most a pixel, and drawing it centred trims that.
    const QImage scaled =
        picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // RGB32 has no alpha channel, so the black fill below shows through wherever the picture is
    // transparent.
    QImage out(target, QImage::Format_RGB32);
    out.fill(Qt::black); // a transparent picture lies on black, as on the disc
    QPainter painter(&out);
    painter.drawImage(
        QPoint((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2),
        scaled);
    return out;
}

} // namespace

QString discVideoName(const QString& file) {
    // Only the file name is looked at. Without a video ending the result is empty; otherwise core
    // names a one-file list and its only name is taken.
    const std::string name = QFile::encodeName(QFileInfo(file).fileName()).toStdString();
    if (!core::layout::hasVideoEnding(name))
        return {};
    return QFile::decodeName(
        QByteArray::fromStdString(core::layout::discVideoNames({name}).front()));
}

PreviewDisc::PreviewDisc()
    : scratch_(QDir::tempPath() + QStringLiteral("/discfront-preview-XXXXXX")) {
    if (!scratch_.isValid())
        throw std::runtime_error("cannot make a scratch folder for the preview: " +
                                 scratch_.errorString().toStdString());
    // The real path: the window keeps to what lies under its disc's real root.
    root_ = fs::canonical(pathOf(scratch_.path())) / "disc";
    // The artwork folder and the first video folder exist from the start, even before any input is
    // given.
    fs::create_directories(root_ / core::layout::ProgramFolder / core::layout::ArtworkFolder);
    fs::create_directories(under(root_, core::layout::FirstVideoFolder));
    blackLogo();
}

fs::path PreviewDisc::logoFolder() const {
    return under(root_, core::layout::LogoFolder);
}

// One black frame, linked under every frame's name: the window animates over the full cycle.
void PreviewDisc::blackLogo() {
    const fs::path black = root_.parent_path() / "black.bmp";
    // black.bmp is written once and reused by later calls.
    if (!fs::exists(black)) {
        QImage frame(core::layout::FrameSize, core::layout::FrameSize, QImage::Format_RGB32);
        frame.fill(Qt::black);
        if (!frame.save(QFile::decodeName(black.c_str()), "BMP"))
            throw std::runtime_error("cannot write " + black.string());
    }
    const fs::path folder = logoFolder();
    // Clearing the folder removes frames left by an earlier logo.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // One hard link per frame name, all to the one black file, under the same scratch folder. With
    // %03d, i = 7 gives "frame007.bmp".
    for (int i = 0; i < core::layout::FrameCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%03d.bmp", i);
        fs::create_hard_link(black, folder / name);
    }
}

fs::path PreviewDisc::newLogoFolder() {
    // The counter only grows, so each call gets a name this object has not given before: logo1,
    // logo2, and so on.
    const fs::path folder = root_.parent_path() / ("logo" + std::to_string(++logoFolders_));
    fs::create_directories(folder);
    return folder;
}

void PreviewDisc::useLogoFrames(const fs::path& folder) {
    // The old frames are removed first because a rename cannot replace a folder that is not empty.
    // Both paths are under the scratch folder, so the frames are moved, not copied.
    fs::remove_all(logoFolder());
    fs::rename(folder, logoFolder());
}

fs::path PreviewDisc::artworkFile(std::string_view name) const {
    return root_ / core::layout::ProgramFolder / core::layout::ArtworkFolder / name;
}

QString PreviewDisc::setBackground(const QString& file) {
    return setPicture(file, core::layout::BackgroundFile, core::layout::BackgroundSize);
}

QString PreviewDisc::setCredits(const QString& file) {
    return setPicture(file, core::layout::CreditsFile, core::layout::CreditsSize);
}

QString PreviewDisc::setPicture(const QString& file, std::string_view name,
                                core::layout::Size size) {
    const fs::path target = artworkFile(name);
    // The old picture is removed first, so an empty path, or one that cannot be read, leaves no
    // artwork file. An unreadable picture returns its reason, while a failed write throws.
    fs::remove(target);
    if (file.isEmpty())
        return {};
    QString why;
    const QImage picture = covering(file, size, why);
    if (!picture.isNull() && !picture.save(QFile::decodeName(target.c_str()), "PNG"))
        throw std::runtime_error("cannot write " + target.string());
    return why;
}

void PreviewDisc::setTitle(const QString& title) {
    const fs::path target = artworkFile(core::layout::TitleFile);
    // Stored as UTF-8 with a final newline. An empty text leaves no file.
    fs::remove(target);
    if (!title.isEmpty())
        writeFile(target, title.toUtf8() + '\n');
}

void PreviewDisc::setCreditsText(const QString& text) {
    const fs::path target = artworkFile(core::layout::CreditsTextFile);
    fs::remove(target);
    if (!text.isEmpty())
        writeFile(target, text.toUtf8() + '\n');
}

void PreviewDisc::setVideos(const QStringList& folders, const QStringList& found) {
    QSet<QString> videos; // as the walk below names them
    // Canonical paths, so that they can be compared with the paths the walk below gives from each
    // canonical source folder.
    for (const QString& file : found)
        videos.insert(QFileInfo(file).canonicalFilePath());
    const fs::path parent = under(root_, core::layout::VideosParent);
    // The whole tree of video folders is removed and rebuilt on each call, so a folder taken out
    // of the list leaves nothing behind.
    fs::remove_all(parent);
    fs::create_directories(under(root_, core::layout::FirstVideoFolder));
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString source = QFileInfo(folders[i]).canonicalFilePath();
        // A folder that is missing or is not a directory gets an empty canonical path, or fails
        // the check, and is skipped.
        if (source.isEmpty() || !QFileInfo(source).isDir())
            continue;
        const fs::path target = i == 0 ? under(root_, core::layout::FirstVideoFolder)
                                       : parent / pathOf(QFileInfo(source).fileName());
        // Their videos, named as the maker names them.
        std::vector<fs::path> given;
        std::vector<QString> sources;
        QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // The limit counts only the files kept, so a large folder stops after that many videos.
        while (it.hasNext() && given.size() < VideosPerFolderLimit) {
            const QString file = it.next();
            const QString relative = QDir(source).relativeFilePath(file);
            // A relative path that starts with a dot, or has "/." in it, is a hidden file or lies
            // under a hidden folder.
            if (relative.startsWith(u'.') || relative.contains(QStringLiteral("/.")))
                continue; // hidden, as on the disc
            const fs::path path = pathOf(relative);
            // A file is kept if it has a video ending or if the maker's check found it to be a
            // video.
            if (!core::layout::hasVideoEnding(path.filename().native()) && !videos.contains(file))
                continue;
            given.push_back(path);
            sources.push_back(file);
        }
        // Place n is paired with source n by index, so core must return one place for each given
        // path, in the same order.
        const std::vector<fs::path> places = core::layout::discVideoPlaces(given);
        for (std::size_t n = 0; n < places.size(); ++n) {
            fs::create_directories((target / places[n]).parent_path());
            // The entry's content is the source file's path in encoded bytes. The player script
            // reads it as its second argument.
            writeFile(target / places[n], QFile::encodeName(sources[n]));
        }
    }
    // Rewritten because the remove_all above deleted the player under the videos' parent.
    writePlayer();
}

void PreviewDisc::setPlayer(const QString& player) {
    // Stored first, so writePlayer puts the new name into .player.
    player_ = player;
    writePlayer();
}

// Reads the names from files, so no name is ever quoted into the script.
void PreviewDisc::writePlayer() const {
    // Where the made disc has it: beside the video folders.
    const fs::path player =
        under(root_, core::layout::VideosParent) / under(root_, core::layout::Player).filename();
    // The script gets the Player layout's file name but sits in the videos' parent folder.
    fs::create_directories(player.parent_path());
    // An empty .player file means no player was given.
    writeFile(player.parent_path() / ".player", QFile::encodeName(player_));
    // The script reads the video path from the file named by $2, and the player from .player
    // beside itself; if either cat fails, it exits 1. With a player, it execs the player with $1
    // and the video; otherwise it opens the video with xdg-open.
    writeFile(player, "#!/bin/sh\n"
                      "# Plays the publisher's file that the preview's entry stands for.\n"
                      "video=$(cat -- \"$2\") && player=$(cat -- \"$(dirname -- \"$0\")/.player\") "
                      "|| exit 1\n"
                      "[ -n \"$player\" ] && exec \"$player\" \"$1\" \"$video\"\n"
                      "exec xdg-open \"$video\"\n");
    // 0755: the owner may write it, and anyone may read and run it.
    fs::permissions(player, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}
