// SPDX-License-Identifier: MIT
#include "ui/disc_artwork.hpp"

#include "core/io_error.hpp"

#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace {

// A title bar shows far less than this; the rest of a longer file is not read.
constexpr qint64 TitleBytesLimit = 400;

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
    if (!registerBeforeBuiltIn(file))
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
