// SPDX-License-Identifier: MIT
#include "ui/disc_artwork.hpp"

#include "core/file_bytes.hpp"
#include "core/io_error.hpp"

#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace {

// A title bar shows far less than this; the rest of a longer file is not read.
constexpr qint64 TitleBytesLimit = 400;

// A few window-sized pictures and an icon come well under a megabyte; a file many times that
// is not the disc's artwork.
constexpr std::size_t ArtworkBytesLimit = std::size_t{16} << 20;

} // namespace

// Resources registered first win a lookup, and the built-in ones register before main. Taking
// the built-in set out and back in puts the disc's in front of it. (Outside the anonymous
// namespace: the macros declare the resource's functions where they stand.)
static bool registerBeforeBuiltIn(const QString& file) {
    Q_CLEANUP_RESOURCE(artwork);
    const bool registered = QResource::registerResource(file);
    Q_INIT_RESOURCE(artwork);
    return registered;
}

std::optional<QString> loadDiscArtwork(const QString& file) {
    if (!QFileInfo::exists(file))
        return std::nullopt;
    // Checked as every file on the disc is (regular, bounded, opened without blocking); Qt then
    // reads that very file through the descriptor, so nothing can be swapped in between.
    const core::FileDescriptor checked =
        core::openRegularFile(QFile::encodeName(file).toStdString(), ArtworkBytesLimit);
    if (!registerBeforeBuiltIn(QStringLiteral("/proc/self/fd/%1").arg(checked.get())))
        throw core::IoError("Cannot load the disc's artwork from", file.toStdString(),
                            "it is not a Qt resource file");
    QFile titleFile(QStringLiteral(":/assets/title.txt"));
    if (!titleFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString title = QString::fromUtf8(titleFile.read(TitleBytesLimit))
                              .section(QLatin1Char('\n'), 0, 0)
                              .trimmed();
    if (title.isEmpty())
        return std::nullopt;
    return title;
}
