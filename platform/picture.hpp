// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPixmap>
#include <cstddef>
#include <filesystem>
#include <string>

// The largest picture file read. A frame fills a 105-pixel square; 16 MiB is more than any
// uncompressed picture of 2,000 x 2,000 pixels at 32 bits, so no real frame comes near it, and
// reading that much from a cache takes a few milliseconds, well inside a 100 ms tick.
inline constexpr std::size_t MaxPictureBytes = std::size_t{16} << 20;

// Loads a picture file, choosing the decoder by the file name's extension (".bmp" as a BMP).
// Throws core::IoError naming the file and the reason when it cannot be opened or decoded, is
// not a regular file or is larger than MaxPictureBytes.
// Reads the bytes itself, so names that are not UTF-8 load too.
QPixmap loadPictureFile(const std::filesystem::path& file);

// Decodes `bytes`, read from `file`, as `format` (with `sniff`, as whatever the bytes say when
// they are not that), under Qt's allocation limit of `allocationLimitMiB` (counted at 32 bits a
// pixel), so a header claiming a huge picture fails instead of allocating it. A PNG reaches the
// decoder with only the chunks its pixels need, each no longer than the file (see
// core::pngPixelChunks). Qt reads from the bytes alone: nothing of the file stays mapped. Throws
// core::IoError naming the file and the decoder's reason.
QImage decodePicture(const std::string& bytes, const std::filesystem::path& file,
                     const char* format, int allocationLimitMiB, bool sniff);

// `image` cut centred to the shape of `target`, then scaled to it: only what is shown is ever
// scaled, so a sliver of a picture (1 x 20,000 pixels, say) costs no more than the target.
QImage coverCut(const QImage& image, QSize target);

// Reads the artwork at `path` (a resource such as ":/assets/credits.bmp") as `format`, without
// sniffing, which would load every image plugin to ask it. The path goes through Qt's resource
// system as given, so a resource registered later under the same path is the one read.
// Gives a null pixmap when it cannot be read.
QPixmap loadArtwork(const QString& path, const char* format);
