// SPDX-License-Identifier: MIT
#include "ui/disc_artwork.hpp"

#include "core/disc_layout.hpp"
#include "core/file_bytes.hpp"
#include "core/io_error.hpp"
#include "core/viewer_error.hpp"
#include "platform/picture.hpp"

#include <QFile>
#include <cerrno>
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

bool present(const fs::path& file) {
    struct stat st {};
    // lstat: a link to something that is not there is present, and reported as such.
    if (::lstat(file.c_str(), &st) == 0)
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    core::throwIoError("Cannot read file", file, errno);
}

QImage fitted(QImage image, layout::Size size) {
    const QSize target(size.width, size.height);
    if (image.size() == target)
        return image;
    image = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image.copy((image.width() - target.width()) / 2, (image.height() - target.height()) / 2,
                      target.width(), target.height());
}

std::optional<QPixmap> picture(const fs::path& folder, std::string_view name, layout::Size size) {
    const fs::path file = folder / name;
    if (!present(file))
        return std::nullopt;
    const std::string bytes = core::readFileBytes(file, PictureBytesLimit);
    QPixmap pixmap = QPixmap::fromImage(
        fitted(decodePicture(bytes, file, "png", PictureAllocationMiB, false), size));
    if (pixmap.isNull())
        throw core::IoError("Cannot read picture", file, "there is not enough memory");
    return pixmap;
}

// The text in `name`, which `problem` judges; one line break at its end is the file's, not the
// text's.
std::optional<QString> text(const fs::path& folder, std::string_view name,
                            std::optional<std::string> (*problem)(std::string_view)) {
    const fs::path file = folder / name;
    if (!present(file))
        return std::nullopt;
    std::string bytes = core::readFileBytes(file, TextBytesLimit);
    if (bytes.ends_with('\n'))
        bytes.pop_back();
    if (const auto why = problem(bytes))
        throw core::IoError("Cannot use the text in", file, "it " + *why);
    return QString::fromStdString(bytes);
}

} // namespace

DiscArtwork loadDiscArtwork(const fs::path& folder) {
    DiscArtwork artwork;
    try {
        artwork.background = picture(folder, layout::BackgroundFile, layout::BackgroundSize);
        artwork.credits = picture(folder, layout::CreditsFile, layout::CreditsSize);
        artwork.title = text(folder, layout::TitleFile, layout::titleProblem);
        artwork.creditsText = text(folder, layout::CreditsTextFile, layout::creditsTextProblem);
    } catch (const core::IoError& e) {
        throw core::ViewerError(DamagedWords, e.what());
    } catch (const std::bad_alloc&) {
        throw core::ViewerError(DamagedWords, core::IoError("Cannot read the artwork in", folder,
                                                            "there is not enough memory")
                                                  .what());
    }
    return artwork;
}

QString builtInCreditsText() {
    QFile file(QStringLiteral(":/assets/credits.txt"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).trimmed();
}
