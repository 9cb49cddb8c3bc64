// SPDX-License-Identifier: MIT
#include "ui/disc_artwork.hpp"

#include "core/disc.hpp"
#include "core/disc_layout.hpp"
#include "core/file_bytes.hpp"
#include "core/io_error.hpp"
#include "core/program_folders.hpp"
#include "core/viewer_error.hpp"
#include "platform/picture.hpp"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
namespace layout = core::layout;

// The maker writes a window-sized PNG of a few hundred kilobytes; a file many times that is
// not the disc's artwork.
constexpr std::size_t PictureBytesLimit = std::size_t{8} << 20;
// 16 MiB at 32 bits a pixel: a picture of 2,000 x 2,000 decodes, a header claiming more fails.
constexpr int PictureAllocationMiB = 16;
// Four bytes a character at most, and the line break the maker ends a file with.
constexpr std::size_t TextBytesLimit = 4 * layout::CreditsTextLimit + 2;

constexpr const char* DamagedWords =
    "The disc's artwork cannot be shown; the window shows its own instead.";

// Where the artwork lies, as read and as named in messages.
struct ArtworkFolder {
    const core::Disc& disc;
    fs::path read;
    fs::path shown;
};

bool present(const ArtworkFolder& folder, std::string_view name) {
    struct stat st {};
    // lstat: a link to something that is not there is present, and reported as such.
    if (::lstat((folder.read / name).c_str(), &st) == 0)
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    core::throwIoError("Cannot read file", folder.shown / name, errno);
}

// The file's bytes, read only where it lies on the disc after every link (of the file or of a
// folder above it), as the browser reads: a disc may not show the host's files as its own. The
// file is found once and then checked and read as that same file.
std::string discFileBytes(const ArtworkFolder& folder, std::string_view name,
                          std::size_t maxBytes) {
    const fs::path shown = folder.shown / name;
    const core::FileDescriptor found(::open((folder.read / name).c_str(), O_PATH | O_CLOEXEC));
    if (!found)
        core::throwIoError("Cannot open file", shown, errno);
    folder.disc.requireOnDisc("Cannot read file", shown, found.get());
    const core::FileDescriptor fd =
        core::openRegularFile(core::heldPath(found.get()), maxBytes, shown);
    return core::readOpenFile(fd, shown, maxBytes);
}

std::optional<QPixmap> picture(const ArtworkFolder& folder, std::string_view name,
                               layout::Size size) {
    if (!present(folder, name))
        return std::nullopt;
    const fs::path shown = folder.shown / name;
    const std::string bytes = discFileBytes(folder, name, PictureBytesLimit);
    QPixmap pixmap =
        QPixmap::fromImage(coverCut(decodePicture(bytes, shown, "png", PictureAllocationMiB, false),
                                    QSize(size.width, size.height)));
    if (pixmap.isNull())
        throw core::IoError("Cannot read picture", shown, "there is not enough memory");
    return pixmap;
}

// The text in `name`, which `problem` judges; one line break at its end is the file's, not the
// text's.
std::optional<QString> text(const ArtworkFolder& folder, std::string_view name,
                            std::optional<std::string> (*problem)(std::string_view)) {
    if (!present(folder, name))
        return std::nullopt;
    std::string bytes = discFileBytes(folder, name, TextBytesLimit);
    if (bytes.ends_with('\n'))
        bytes.pop_back();
    if (const auto why = problem(bytes))
        throw core::IoError("Cannot use the text in", folder.shown / name, "it " + *why);
    return QString::fromStdString(bytes);
}

} // namespace

DiscArtwork loadDiscArtwork(const core::Disc& disc, const fs::path& path) {
    const ArtworkFolder folder{disc, path, core::shownPath(path)};
    DiscArtwork artwork;
    try {
        artwork.background = picture(folder, layout::BackgroundFile, layout::BackgroundSize);
        artwork.credits = picture(folder, layout::CreditsFile, layout::CreditsSize);
        artwork.title = text(folder, layout::TitleFile, layout::titleProblem);
        artwork.creditsText = text(folder, layout::CreditsTextFile, layout::creditsTextProblem);
    } catch (const core::IoError& e) {
        throw core::ViewerError(DamagedWords, e.what());
    } catch (const std::bad_alloc&) {
        throw core::ViewerError(
            DamagedWords,
            core::IoError("Cannot read the artwork in", folder.shown, "there is not enough memory")
                .what());
    }
    return artwork;
}

QString builtInCreditsText() {
    QFile file(QStringLiteral(":/assets/credits.txt"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).trimmed();
}
